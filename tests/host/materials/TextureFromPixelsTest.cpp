// Textures made from 32-bit pixels, by the host's unit and through the host's slot, read back
// from the real OGRE texture.

#include "host/materials/TextureFromPixels.h"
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

// The texture's pixels as red, green, blue, alpha bytes, row by row.
std::vector<Rgba> ReadBack(const Ogre::TexturePtr& texture) {
    const uint32_t width = texture->getWidth();
    const uint32_t height = texture->getHeight();
    std::vector<Rgba> pixels(std::size_t(width) * height);
    const Ogre::PixelBox box(width, height, 1, Ogre::PF_BYTE_RGBA, pixels.data());
    texture->getBuffer()->blitToMemory(box);
    return pixels;
}

class TextureFromPixels : public TAVRO::Test::OgreTest {};

TEST_F(TextureFromPixels, PixelsAreAlphaRedGreenBlueFromTheTopByte) {
    // Row 0: red, green; row 1: translucent blue-grey, transparent black.
    const std::vector<uint32_t> pixels = {0xFFFF0000u, 0xFF00FF00u, 0x80336699u, 0x00000000u};
    std::string error;
    const Ogre::TexturePtr texture =
        TAVRO::Host::MakeTextureFromPixels("PixelOrder", Group(), pixels, 2, 2, error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->getWidth(), 2u);
    EXPECT_EQ(texture->getHeight(), 2u);
    EXPECT_TRUE(Ogre::PixelUtil::hasAlpha(texture->getFormat()));
    const std::vector<Rgba> expected = {
        {0xFF, 0x00, 0x00, 0xFF}, {0x00, 0xFF, 0x00, 0xFF}, {0x33, 0x66, 0x99, 0x80}, {0, 0, 0, 0}};
    EXPECT_EQ(ReadBack(texture), expected);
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
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(TAVRO::Host::MakeTextureFromPixels("Refused", Group(), c.pixels, c.width,
                                                        c.height, error))
            << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_FALSE(Ogre::TextureManager::getSingleton().resourceExists("Refused", Group()))
            << c.what;
    }
}

TEST_F(TextureFromPixels, ANameInUseIsRefusedAndTheTextureKept) {
    std::string error;
    const Ogre::TexturePtr first =
        TAVRO::Host::MakeTextureFromPixels("Taken", Group(), {0xFFFF0000u}, 1, 1, error);
    ASSERT_TRUE(first) << error;
    EXPECT_FALSE(
        TAVRO::Host::MakeTextureFromPixels("Taken", Group(), {0xFF00FF00u, 0}, 2, 1, error));
    EXPECT_EQ(ReadBack(first), (std::vector<Rgba>{{0xFF, 0, 0, 0xFF}}));
}

class HostTextureSlot : public TAVRO::Test::OgreTest {};

TEST_F(HostTextureSlot, EveryCallMakesATextureOfItsOwnName) {
    TAVRO::Host::HostScene scene;
    scene.sceneManager = sceneManager();
    TAVRO::Host::CReferenceHost host({}, scene);
    // A name the host would pick first, already taken by someone else.
    std::string error;
    ASSERT_TRUE(TAVRO::Host::MakeTextureFromPixels("AppHostTexture_1", Group(), {0u}, 1, 1, error));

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

// The bump materials find textures by id through the host; a texture the library has removed
// (it removes them through OGRE) has no name to give any more.
TEST_F(HostTextureSlot, TheNameByIdGoesWithTheTexture) {
    TAVRO::Host::HostScene scene;
    scene.sceneManager = sceneManager();
    TAVRO::Host::CReferenceHost host({}, scene);
    const GUID kept{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    const GUID removed{2, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    std::string keptName;
    std::string removedName;
    ASSERT_TRUE(host.CreateTextureFromPixels({0xFFFFFFFFu}, 1, 1, keptName, true, kept));
    ASSERT_TRUE(host.CreateTextureFromPixels({0xFFFFFFFFu}, 1, 1, removedName, true, removed));
    Ogre::TextureManager::getSingleton().remove(removedName);
    EXPECT_EQ(host.TextureNameOf(kept), keptName);
    EXPECT_EQ(host.TextureNameOf(removed), "");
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
