// The host's texture slots: textures from pixels, opacity and text textures, read back from the
// real OGRE texture.

#include "host/materials/TextureFromPixels.h"
#include "host/reference/ReferenceHost.h"
#include "support/OgreFixture.h"
#include "support/TexturePixels.h"

#include <Ogre.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace TAVRO::Test {
namespace {

const std::string& Group() {
    return Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
}

using TAVRO::Host::TextureMipmaps;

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
        EXPECT_EQ(ReadTexturePixels(texture), std::vector<Rgba>{expected}) << name;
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
    ASSERT_TRUE(host.CreateTextureFromPixels(NoisePixels(64, 48), 64, 48, name, true, GUID{}));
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
