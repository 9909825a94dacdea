// The scratch directory: a new, empty directory of its own each time, gone with its content when
// the object goes.

#include "support/ScratchDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace TAVRO::Test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(ScratchDirectory, IsNewAndEmptyAndGoesWithItsContent) {
    std::string kept;
    {
        ScratchDirectory first;
        ScratchDirectory second;
        kept = first.Path();
        EXPECT_NE(first.Path(), second.Path());
        EXPECT_EQ(fs::path(first.Path()).parent_path(), fs::temp_directory_path());
        EXPECT_TRUE(fs::is_directory(first.Path()));
        EXPECT_THAT(first.Names(), IsEmpty());

        fs::create_directories(first.File("b/deeper"));
        fs::create_directory(first.File("a"));
        EXPECT_EQ(first.File("a"), first.Path() + "/a");
        EXPECT_THAT(first.Names(), ElementsAre("a", "b"));
    }
    EXPECT_FALSE(fs::exists(kept));
}

} // namespace
} // namespace TAVRO::Test
