// The host's record of texture names by id, on the OGRE fixture: names of live textures are
// found, names of removed ones are not, and making and removing textures without end leaves the
// record as small as the set of live textures.

#include "host/materials/TextureNamesById.h"
#include "host/materials/TextureFromPixels.h"
#include "support/OgreFixture.h"

#include <Ogre.h>

#include <gtest/gtest.h>

#include <string>

namespace TAVRO::Test {
namespace {

class TextureNamesByIdTest : public OgreTest {
protected:
    GUID Id(uint32_t n) { return GUID{n, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}; }

    void Make(const GUID& id, const std::string& name) {
        std::string error;
        ASSERT_TRUE(Host::MakeTextureFromPixels(
            name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, {0xFFFFFFFFu}, 1, 1,
            Host::TextureMipmaps::kNone, error))
            << error;
        names_.Remember(id, name);
    }

    Host::TextureNamesById names_;
};

TEST_F(TextureNamesByIdTest, LiveTexturesAreFoundAndRemovedOnesAreNot) {
    Make(Id(1), "NamesLive");
    Make(Id(2), "NamesGone");
    Ogre::TextureManager::getSingleton().remove("NamesGone");
    EXPECT_EQ(names_.NameOf(Id(1)), "NamesLive");
    EXPECT_EQ(names_.NameOf(Id(2)), "");
    EXPECT_EQ(names_.NameOf(Id(3)), "");
    // A second texture for the same id replaces the first.
    Make(Id(1), "NamesLiveAgain");
    EXPECT_EQ(names_.NameOf(Id(1)), "NamesLiveAgain");
}

TEST_F(TextureNamesByIdTest, MakingAndRemovingWithoutEndKeepsTheRecordSmall) {
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    Make(Id(0), "NamesKept");
    for (uint32_t n = 1; n <= 2000; ++n) {
        const std::string name = "NamesChurn" + std::to_string(n);
        Make(Id(n), name);
        textures.remove(name);
        // The same id made again and again queues it again and again.
        Make(Id(0), "NamesKept" + std::to_string(n));
    }
    EXPECT_LE(names_.Size(), 8u);
    EXPECT_EQ(names_.NameOf(Id(0)), "NamesKept2000");
    EXPECT_EQ(names_.NameOf(Id(1999)), "");
}

} // namespace
} // namespace TAVRO::Test
