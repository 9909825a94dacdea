// Textures made from 32-bit pixels, by the host's unit and through the host's slot, read back
// from the real OGRE texture.

#include "host/materials/TextureFromPixels.h"
#include "host/materials/MipChain.h"
#include "host/reference/ReferenceHost.h"
#include "support/OgreFixture.h"

#include <Ogre.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace TAVRO::Test {
namespace {

using Rgba = std::array<uint8_t, 4>;

const std::string& Group() {
    return Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
}

using TAVRO::Host::TextureMipmaps;

// The pixels of one mip level of the texture as red, green, blue, alpha bytes, row by row.
std::vector<Rgba> ReadBack(const Ogre::TexturePtr& texture, uint32_t level = 0) {
    const Ogre::HardwarePixelBufferSharedPtr buffer = texture->getBuffer(0, level);
    const uint32_t width = buffer->getWidth();
    const uint32_t height = buffer->getHeight();
    std::vector<Rgba> pixels(std::size_t(width) * height);
    const Ogre::PixelBox box(width, height, 1, Ogre::PF_BYTE_RGBA, pixels.data());
    buffer->blitToMemory(box);
    return pixels;
}

std::vector<Rgba> AsRgba(const std::vector<uint32_t>& pixels) {
    std::vector<Rgba> rgba;
    for (uint32_t p : pixels) {
        rgba.push_back({uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
    }
    return rgba;
}

// Pixels that differ from their neighbours in every channel, the same in every run.
std::vector<uint32_t> Noise(int32_t width, int32_t height) {
    std::vector<uint32_t> pixels(std::size_t(width) * height);
    uint32_t state = 12345u;
    for (uint32_t& p : pixels) {
        state = state * 1664525u + 1013904223u;
        p = state;
    }
    return pixels;
}

const char* NameOf(TextureMipmaps mipmaps) {
    return mipmaps == TextureMipmaps::kFull ? "full mip chain" : "no mipmaps";
}

class TextureFromPixels : public TAVRO::Test::OgreTest {};

TEST_F(TextureFromPixels, PixelsAreAlphaRedGreenBlueFromTheTopByte) {
    // Row 0: red, green; row 1: translucent blue-grey, transparent black.
    const std::vector<uint32_t> pixels = {0xFFFF0000u, 0xFF00FF00u, 0x80336699u, 0x00000000u};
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
        EXPECT_EQ(ReadBack(texture), expected);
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
        const std::vector<uint32_t> pixels = Noise(c.width, c.height);
        std::string error;
        const Ogre::TexturePtr texture = TAVRO::Host::MakeTextureFromPixels(
            "Chain", Group(), pixels, c.width, c.height, TextureMipmaps::kFull, error);
        ASSERT_TRUE(texture) << error;
        ASSERT_EQ(texture->getNumMipmaps() + 1, c.levels);
        // The driver is never asked to make levels of its own over ours.
        EXPECT_EQ(texture->getUsage() & Ogre::TU_AUTOMIPMAP, 0);
        TAVRO::Host::MipLevel level{c.width, c.height, pixels};
        for (uint32_t i = 0; i < c.levels; ++i) {
            SCOPED_TRACE(testing::Message() << "level " << i);
            const Ogre::HardwarePixelBufferSharedPtr buffer = texture->getBuffer(0, i);
            EXPECT_EQ(buffer->getWidth(), uint32_t(level.width));
            EXPECT_EQ(buffer->getHeight(), uint32_t(level.height));
            EXPECT_EQ(ReadBack(texture, i), AsRgba(level.pixels));
            level = TAVRO::Host::NextMipLevel(level.pixels, level.width, level.height);
        }
        EXPECT_EQ(level.width * level.height, 1);
        Ogre::TextureManager::getSingleton().remove(texture);
    }
}

TEST_F(TextureFromPixels, WithoutMipmapsTheTextureHasOneLevel) {
    std::string error;
    const Ogre::TexturePtr texture = TAVRO::Host::MakeTextureFromPixels(
        "OneLevel", Group(), Noise(64, 32), 64, 32, TextureMipmaps::kNone, error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->getNumMipmaps(), 0u);
}

TEST_F(TextureFromPixels, RefusedImagesLeaveNoTexture) {
    struct Case {
        const char* what;
        std::vector<uint32_t> pixels;
        int32_t width;
        int32_t height;
    };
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
            std::string error;
            EXPECT_FALSE(TAVRO::Host::MakeTextureFromPixels("Refused", Group(), c.pixels, c.width,
                                                            c.height, mipmaps, error));
            EXPECT_FALSE(error.empty());
            EXPECT_FALSE(Ogre::TextureManager::getSingleton().resourceExists("Refused", Group()));
        }
    }
}

TEST_F(TextureFromPixels, ANameInUseIsRefusedAndTheTextureKept) {
    std::string error;
    const Ogre::TexturePtr first = TAVRO::Host::MakeTextureFromPixels(
        "Taken", Group(), {0xFFFF0000u}, 1, 1, TextureMipmaps::kFull, error);
    ASSERT_TRUE(first) << error;
    EXPECT_FALSE(TAVRO::Host::MakeTextureFromPixels("Taken", Group(), {0xFF00FF00u, 0}, 2, 1,
                                                    TextureMipmaps::kFull, error));
    EXPECT_EQ(ReadBack(first), (std::vector<Rgba>{{0xFF, 0, 0, 0xFF}}));
}

class HostTextureSlot : public TAVRO::Test::OgreTest {};

TEST_F(HostTextureSlot, EveryCallMakesATextureOfItsOwnName) {
    TAVRO::Host::HostScene scene;
    scene.sceneManager = sceneManager();
    TAVRO::Host::CReferenceHost host({}, scene);
    // A name the host would pick first, already taken by someone else.
    std::string error;
    ASSERT_TRUE(TAVRO::Host::MakeTextureFromPixels("AppHostTexture_1", Group(), {0u}, 1, 1,
                                                   TextureMipmaps::kNone, error));

    std::set<std::string> names;
    for (uint32_t colour : {0xFFFF0000u, 0xFF00FF00u, 0x800000FFu}) {
        std::string name;
        ASSERT_TRUE(host.CreateTextureFromPixels({colour}, 1, 1, name, true, GUID{}));
        const Ogre::TexturePtr texture =
            Ogre::TextureManager::getSingleton().getByName(name, Group());
        ASSERT_TRUE(texture) << name;
        const Rgba expected = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour),
                               uint8_t(colour >> 24)};
        EXPECT_EQ(ReadBack(texture), std::vector<Rgba>{expected}) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(names.count("AppHostTexture_1"), 0u);
}

// The library removes its textures through OGRE; the host's index of them by id follows.
TEST_F(HostTextureSlot, ARemovedTextureLeavesNoEntryByItsId) {
    TAVRO::Host::HostScene scene;
    scene.sceneManager = sceneManager();
    TAVRO::Host::CReferenceHost host({}, scene);
    const GUID kept{0x4B455054u, 1, 1, {1}};
    std::string keptName;
    ASSERT_TRUE(host.CreateTextureFromPixels({0xFF00FF00u}, 1, 1, keptName, true, kept));
    for (uint32_t cycle = 1; cycle <= 200; ++cycle) {
        const GUID id{cycle, 2, 2, {2}};
        std::string name;
        ASSERT_TRUE(host.CreateTextureFromPixels({0xFFFF0000u}, 1, 1, name, true, id));
        ASSERT_EQ(host.TextureNameOf(id), name);
        Ogre::TextureManager::getSingleton().remove(name, Group());
        EXPECT_EQ(host.TextureNameOf(id), "") << cycle;
    }
    EXPECT_EQ(host.TexturesKnownById(), 1u) << "the index grew over create/remove cycles";
    EXPECT_EQ(host.TextureNameOf(kept), keptName);

    // An id given a new texture answers with the new one; removing the old one leaves it.
    std::string second;
    ASSERT_TRUE(host.CreateTextureFromPixels({0xFF0000FFu}, 1, 1, second, true, kept));
    Ogre::TextureManager::getSingleton().remove(keptName, Group());
    EXPECT_EQ(host.TextureNameOf(kept), second);
    EXPECT_EQ(host.TexturesKnownById(), 1u);
}

// The slot's textures are seen in the scene and carry the full chain; the screen's own
// textures (opacity, text) are shown at their size and have one level.
TEST_F(HostTextureSlot, SceneTexturesHaveMipLevelsAndScreenTexturesNone) {
    TAVRO::Host::HostScene scene;
    scene.sceneManager = sceneManager();
    TAVRO::Host::CReferenceHost host({}, scene);
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    std::string name;
    ASSERT_TRUE(host.CreateTextureFromPixels(Noise(64, 48), 64, 48, name, true, GUID{}));
    EXPECT_EQ(textures.getByName(name)->getNumMipmaps(), 6u);
    ASSERT_TRUE(host.CreateOpacityTexture(0.5, name, true, GUID{}));
    EXPECT_EQ(textures.getByName(name)->getNumMipmaps(), 0u);
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(host.RenderTextTextureOpaque("label", Ogre::ColourValue::Black,
                                             Ogre::ColourValue::White, width, height, name, true,
                                             GUID{}, 16, 0, 0));
    EXPECT_EQ(textures.getByName(name)->getNumMipmaps(), 0u);
}

TEST_F(HostTextureSlot, FailsWithoutASceneOrWithBadPixels) {
    TAVRO::Host::CReferenceHost sceneless({}, TAVRO::Host::HostScene{});
    std::string name = "untouched";
    EXPECT_FALSE(sceneless.CreateTextureFromPixels({0xFFFFFFFFu}, 1, 1, name, true, GUID{}));
    EXPECT_EQ(name, "untouched");

    TAVRO::Host::HostScene scene;
    scene.sceneManager = sceneManager();
    TAVRO::Host::CReferenceHost host({}, scene);
    EXPECT_FALSE(host.CreateTextureFromPixels({1, 2, 3}, 2, 2, name, true, GUID{}));
    EXPECT_EQ(name, "untouched");
}

} // namespace
} // namespace TAVRO::Test
