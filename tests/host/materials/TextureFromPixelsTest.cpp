// Textures made from 32-bit pixels by the host's unit, read back from the real OGRE texture.

#include "host/materials/TextureFromPixels.h"
#include "host/materials/MipChain.h"
#include "support/OgreFixture.h"
#include "support/TexturePixels.h"

#include <Ogre.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TAVRO::Test {
namespace {

const std::string& Group() {
    return Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
}

using TAVRO::Host::TextureMipmaps;

// Unpacks 0xAARRGGBB into the order of the read-back: each shift brings one channel to the low
// byte and the cast drops the rest. 0x80336699 becomes {0x33, 0x66, 0x99, 0x80}.
std::vector<Rgba> AsRgba(const std::vector<uint32_t>& pixels) {
    std::vector<Rgba> rgba;
    for (uint32_t p : pixels) {
        rgba.push_back({uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
    }
    return rgba;
}

const char* NameOf(TextureMipmaps mipmaps) {
    return mipmaps == TextureMipmaps::kFull ? "full mip chain" : "no mipmaps";
}

class TextureFromPixels : public TAVRO::Test::OgreTest {};

// The four pixels differ in each channel and position, so swapped channels, a flipped row order or
// a lost alpha would show up in the read-back.
TEST_F(TextureFromPixels, PixelsAreAlphaRedGreenBlueFromTheTopByte) {
    // Row 0: red, green; row 1: translucent blue-grey, transparent black.
    const std::vector<uint32_t> pixels = {0xFFFF0000u, 0xFF00FF00u, 0x80336699u, 0x00000000u};
    // The top level must be the same with and without a chain below it.
    for (TextureMipmaps mipmaps : {TextureMipmaps::kNone, TextureMipmaps::kFull}) {
        SCOPED_TRACE(NameOf(mipmaps));
        std::string error;
        const Ogre::TexturePtr texture =
            TAVRO::Host::MakeTextureFromPixels("PixelOrder", Group(), pixels, 2, 2, mipmaps, error);
        ASSERT_TRUE(texture) << error;
        EXPECT_EQ(texture->getWidth(), 2u);
        EXPECT_EQ(texture->getHeight(), 2u);
        EXPECT_TRUE(Ogre::PixelUtil::hasAlpha(texture->getFormat()));
        const std::vector<Rgba> expected = {{0xFF, 0x00, 0x00, 0xFF},
                                            {0x00, 0xFF, 0x00, 0xFF},
                                            {0x33, 0x66, 0x99, 0x80},
                                            {0, 0, 0, 0}};
        EXPECT_EQ(ReadTexturePixels(texture), expected);
        // The next round uses the same name, and a name in use is refused.
        Ogre::TextureManager::getSingleton().remove(texture);
    }
}

// Each level of a full chain is the one above halved (rounded down, at least 1) down to 1 x 1,
// and holds exactly what the CPU made for it; odd and unequal sides included.
TEST_F(TextureFromPixels, AFullChainHoldsEveryLevelAsMadeOnTheCpu) {
    const struct {
        int32_t width;
        int32_t height;
        uint32_t levels;
    } cases[] = {{64, 64, 7}, {5, 3, 3}, {1, 1, 1}, {1, 7, 3}, {300, 20, 9}, {2, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const std::vector<uint32_t> pixels = NoisePixels(c.width, c.height);
        std::string error;
        const Ogre::TexturePtr texture = TAVRO::Host::MakeTextureFromPixels(
            "Chain", Group(), pixels, c.width, c.height, TextureMipmaps::kFull, error);
        ASSERT_TRUE(texture) << error;
        // OGRE counts the levels below the top one, so the full number is one more.
        ASSERT_EQ(texture->getNumMipmaps() + 1, c.levels);
        // The driver is never asked to make levels of its own over ours.
        EXPECT_EQ(texture->getUsage() & Ogre::TU_AUTOMIPMAP, 0);
        // Starts as the source image and is halved after each comparison, so in round i it holds
        // what level i of the texture should contain.
        TAVRO::Host::MipLevel level{c.width, c.height, pixels};
        for (uint32_t i = 0; i < c.levels; ++i) {
            SCOPED_TRACE(testing::Message() << "level " << i);
            const Ogre::HardwarePixelBufferSharedPtr buffer = texture->getBuffer(0, i);
            EXPECT_EQ(buffer->getWidth(), uint32_t(level.width));
            EXPECT_EQ(buffer->getHeight(), uint32_t(level.height));
            EXPECT_EQ(ReadTexturePixels(texture, i), AsRgba(level.pixels));
            level = TAVRO::Host::NextMipLevel(level.pixels, level.width, level.height);
        }
        // The last round asked for a level below 1 x 1; the answer is still one pixel and not an
        // empty image.
        EXPECT_EQ(level.width * level.height, 1);
        Ogre::TextureManager::getSingleton().remove(texture);
    }
}

TEST_F(TextureFromPixels, WithoutMipmapsTheTextureHasOneLevel) {
    std::string error;
    const Ogre::TexturePtr texture = TAVRO::Host::MakeTextureFromPixels(
        "OneLevel", Group(), NoisePixels(64, 32), 64, 32, TextureMipmaps::kNone, error);
    ASSERT_TRUE(texture) << error;
    // Zero levels below the top one; a full chain for 64 x 32 would have 6.
    EXPECT_EQ(texture->getNumMipmaps(), 0u);
}

TEST_F(TextureFromPixels, RefusedImagesLeaveNoTexture) {
    struct Case {
        const char* what;
        std::vector<uint32_t> pixels;
        int32_t width;
        int32_t height;
    };
    // Several cases are built to pass a plain comparison of pixel count and area: -1 times -2 is
    // 2, 0 x 0 matches an empty list, and the too wide image brings exactly as many pixels as it
    // claims. They need checks of the sides themselves. 65536 x 65536 is 2^32, which wraps to 0 in
    // 32 bits, so the area has to be computed in a wider type.
    const std::vector<Case> cases = {
        {"three pixels for 2 x 2", {1, 2, 3}, 2, 2},
        {"no pixels", {}, 0, 0},
        {"negative width", {1, 2}, -1, -2},
        {"product overflowing 32 bits", {1}, 65536, 65536},
        {"wider than the host's limit", std::vector<uint32_t>(TAVRO::Host::kMaxTextureSide + 1u),
         TAVRO::Host::kMaxTextureSide + 1, 1},
    };
    for (TextureMipmaps mipmaps : {TextureMipmaps::kNone, TextureMipmaps::kFull}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << NameOf(mipmaps));
            // Fresh for each case, so that a message left by the one before cannot satisfy the
            // check below.
            std::string error;
            EXPECT_FALSE(TAVRO::Host::MakeTextureFromPixels("Refused", Group(), c.pixels, c.width,
                                                            c.height, mipmaps, error));
            EXPECT_FALSE(error.empty());
            // A half-made texture would also hold the name and make the next case fail for the
            // wrong reason.
            EXPECT_FALSE(Ogre::TextureManager::getSingleton().resourceExists("Refused", Group()));
        }
    }
}

TEST_F(TextureFromPixels, ANameInUseIsRefusedAndTheTextureKept) {
    std::string error;
    const Ogre::TexturePtr first = TAVRO::Host::MakeTextureFromPixels(
        "Taken", Group(), {0xFFFF0000u}, 1, 1, TextureMipmaps::kFull, error);
    ASSERT_TRUE(first) << error;
    // Two pixels for 2 x 1 are a valid image, so the name is the one reason to refuse it. Size and
    // colour differ from the first, so an overwritten texture would not read back as a single red
    // pixel.
    EXPECT_FALSE(TAVRO::Host::MakeTextureFromPixels("Taken", Group(), {0xFF00FF00u, 0}, 2, 1,
                                                    TextureMipmaps::kFull, error));
    EXPECT_EQ(ReadTexturePixels(first), (std::vector<Rgba>{{0xFF, 0, 0, 0xFF}}));
}

} // namespace
} // namespace TAVRO::Test
