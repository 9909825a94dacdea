// The resource groups the host makes its drawing textures in, on the OGRE fixture: a fresh group
// after every few resources, found by name alone, and a retired group destroyed once its
// resources are gone.

#include "host/materials/ResourceGroupBuckets.h"
#include "host/materials/TextureFromPixels.h"
#include "support/OgreFixture.h"

#include <Ogre.h>

#include <gtest/gtest.h>

#include <string>

namespace TAVRO::Test {
namespace {

class ResourceGroupBucketsTest : public OgreTest {
protected:
    // A 1 x 1 texture `name` made in the group the buckets give, noted with them.
    std::string MakeTexture(Host::ResourceGroupBuckets& buckets, const std::string& name) {
        std::string group = buckets.Current();
        std::string error;
        EXPECT_FALSE(group.empty());
        EXPECT_TRUE(Host::MakeTextureFromPixels(name, group, {0xFFFFFFFFu}, 1, 1,
                                                Host::TextureMipmaps::kNone, error))
            << error;
        buckets.Made(name);
        return group;
    }
};

TEST_F(ResourceGroupBucketsTest, GroupsFillUpAndEmptyOnesGo) {
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    Host::ResourceGroupBuckets buckets("BucketTest/", 2);
    EXPECT_EQ(MakeTexture(buckets, "BucketA"), "BucketTest/1");
    EXPECT_EQ(MakeTexture(buckets, "BucketB"), "BucketTest/1");
    EXPECT_EQ(MakeTexture(buckets, "BucketC"), "BucketTest/2");
    // Found by name alone, as a texture of the default group is.
    EXPECT_TRUE(textures.resourceExists("BucketA"));
    EXPECT_EQ(textures.getByName("BucketC")->getGroup(), "BucketTest/2");

    textures.remove("BucketA");
    textures.remove("BucketB");
    // The second group fills: the first, now empty, is looked at and destroyed.
    EXPECT_EQ(MakeTexture(buckets, "BucketD"), "BucketTest/2");
    EXPECT_FALSE(groups.resourceGroupExists("BucketTest/1"));
    EXPECT_TRUE(groups.resourceGroupExists("BucketTest/2"));
    // A group with a resource left stays when its turn comes.
    textures.remove("BucketD");
    EXPECT_EQ(MakeTexture(buckets, "BucketE"), "BucketTest/3");
    EXPECT_EQ(MakeTexture(buckets, "BucketF"), "BucketTest/3");
    EXPECT_TRUE(groups.resourceGroupExists("BucketTest/2"));
    EXPECT_TRUE(textures.resourceExists("BucketC"));
}

} // namespace
} // namespace TAVRO::Test
