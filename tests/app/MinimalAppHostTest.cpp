// The host of the SDK proof and the loader benchmark (tests/sdk/MinimalAppHost.h) answers with
// defined failure values, so that neither depends on what happens to be in memory.

#include "sdk/MinimalAppHost.h"

#include <gtest/gtest.h>

namespace TAVRO::Test {
namespace {

TEST(MinimalAppHost, GivesItsDirectoryAndOtherwiseFailureValues) {
    MinimalAppHost host("/opt/host");
    std::string directory;
    ASSERT_TRUE(host.GetAppDirectory(directory));
    EXPECT_EQ(directory, "/opt/host");
    EXPECT_EQ(host.NormalizePath("/A/./b"), "/A/./b");
    EXPECT_FALSE(MinimalAppHost("").GetAppDirectory(directory));

    EXPECT_EQ(host.ConvertWorldPoint(1.5, -2.0, 3.0), Ogre::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(host.GetSceneManager(), nullptr);
    EXPECT_EQ(host.GetLastErrorText(), "");
}

} // namespace
} // namespace TAVRO::Test
