/*
 * Runs the file helpers against real files in a scratch directory, covering existence and
 * deletion, temporary files and the per-user runtime directory. The temporary file tests steer the
 * code through TMPDIR. The runtime directory tests mostly pass both candidate base folders to
 * RuntimeDirectoryWithin directly, so modes and links can be arranged freely. In these helpers an
 * empty path returned means refusal.
 */
#include <TAVRO/PLATFORM/Environment.h>
#include <TAVRO/PLATFORM/Files.h>

#include "platform/ScopedEnvironment.h"
#include "support/FileModes.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace TAVRO::Test {
namespace {

using namespace TAVRO::Platform;

TEST(FilesTest, ExistenceRegularFilesAndDeletion) {
    ScratchDirectory scratch;
    std::string file = scratch.File("a.txt");
    std::ofstream(file) << "x";

    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(IsRegularFile(file));
    // A directory counts as existing but not as a regular file. DeleteFilePath refuses it with
    // false and must leave it in place.
    EXPECT_TRUE(FileExists(scratch.Path()));
    EXPECT_FALSE(IsRegularFile(scratch.Path()));
    EXPECT_FALSE(DeleteFilePath(scratch.Path()));
    EXPECT_TRUE(FileExists(scratch.Path()));

    EXPECT_TRUE(DeleteFilePath(file));
    EXPECT_FALSE(FileExists(file));
    EXPECT_FALSE(IsRegularFile(file));
    // Deleting a path that is already gone reports false, so true means that this call removed
    // something.
    EXPECT_FALSE(DeleteFilePath(file));
    EXPECT_FALSE(FileExists(""));
}

TEST(FilesTest, TempDirectoryUsesTmpdirOnlyWhenUsable) {
    ScratchDirectory scratch;
    ScopedEnvironment env;
    // The trailing slash must be dropped: "/x/" comes back as "/x", so callers can append "/name"
    // without doubling it.
    env.Set("TMPDIR", scratch.Path() + "/");
    EXPECT_EQ(TempDirectory(), scratch.Path());
    for (const std::string& unusable :
         {scratch.File("missing"), std::string("relative/dir"), std::string("")}) {
        env.Set("TMPDIR", unusable);
        EXPECT_EQ(TempDirectory(), "/tmp") << unusable;
    }
    env.Unset("TMPDIR");
    EXPECT_EQ(TempDirectory(), "/tmp");
}

TEST(FilesTest, UniqueTempFilesAreNewOwnerOnlyAndUnderTheTempDirectory) {
    ScratchDirectory scratch;
    ScopedEnvironment env;
    env.Set("TMPDIR", scratch.Path());
    ScopedUmask openUmask(0); // the file must be owner-only whatever the umask allows
    std::set<std::string> paths;
    // The set drops repeated paths, so a size of 50 after 50 calls means that no name came twice.
    for (int i = 0; i < 50; ++i) {
        std::string path = CreateUniqueTempFile("tavro-test-");
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(std::filesystem::path(path).parent_path(), scratch.Path());
        EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("tavro-test-", 0), 0u);
        EXPECT_TRUE(IsRegularFile(path));
        EXPECT_EQ(std::filesystem::file_size(path), 0u);
        EXPECT_EQ(ModeOf(path), 0600u) << path;
        paths.insert(path);
    }
    EXPECT_EQ(paths.size(), 50u);
    // A slash in the prefix could place the file in another folder, so such a prefix gives an
    // empty path, even for "a/b", which climbs nowhere.
    EXPECT_EQ(CreateUniqueTempFile("../escape-"), "");
    EXPECT_EQ(CreateUniqueTempFile("a/b"), "");
}

// Holds the two base folders that RuntimeDirectoryWithin chooses between. scratch_ must stay
// declared before the paths, because members are initialised in declaration order and the paths
// call it. own_ ends in the effective user id: for id 1000 it is shared/tavro-1000. SetUp makes
// the bases and leaves the directories inside them to the code under test.
class RuntimeDirectoryTest : public testing::Test {
protected:
    ScratchDirectory scratch_;
    ScopedEnvironment env_;
    const std::string user_ = scratch_.File("user");
    const std::string shared_ = scratch_.File("shared");
    const std::string own_ = scratch_.File("shared/tavro-" + std::to_string(geteuid()));

    void SetUp() override {
        ASSERT_EQ(mkdir(user_.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(shared_.c_str(), 0777), 0);
    }
};

TEST_F(RuntimeDirectoryTest, IsMadeOwnerOnlyInTheUsersRuntimeDirectory) {
    std::string dir;
    {
        ScopedUmask strictUmask(0277); // takes the owner's write and search rights from mkdir
        // A mkdir asking for 0700 under umask 0277 yields 0500, so the 0700 checked below needs
        // the mode to be set after creation.
        dir = RuntimeDirectoryWithin(user_, shared_);
    }
    EXPECT_EQ(dir, scratch_.File("user/tavro"));
    EXPECT_EQ(ModeOf(dir), 0700u);
    EXPECT_EQ(RuntimeDirectoryWithin(user_, shared_), dir); // found again as it is
}

TEST_F(RuntimeDirectoryTest, FallsBackToAPerUserDirectoryWhenTheRuntimeDirectoryIsNotTheUsers) {
    const std::string missing = scratch_.File("missing");
    EXPECT_EQ(RuntimeDirectoryWithin(missing, shared_), own_);
    EXPECT_EQ(ModeOf(own_), 0700u);

    ASSERT_EQ(chmod(user_.c_str(), 0755), 0); // others may enter
    EXPECT_EQ(RuntimeDirectoryWithin(user_, shared_), own_);
    const std::string link = scratch_.File("link");
    // With the mode back at 0700 the folder itself is acceptable again, so the fallback below is
    // due to the link alone.
    ASSERT_EQ(chmod(user_.c_str(), 0700), 0);
    ASSERT_EQ(symlink(user_.c_str(), link.c_str()), 0);
    EXPECT_EQ(RuntimeDirectoryWithin(link, shared_), own_);
}

TEST_F(RuntimeDirectoryTest, RefusesADirectoryOthersMayEnterOrALink) {
    const std::string dir = scratch_.File("user/tavro");
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    // A bad base folder leads to the shared fallback, but a bad "tavro" inside a good base gives
    // an empty path and no fallback.
    EXPECT_EQ(RuntimeDirectoryWithin(user_, shared_), "");

    ASSERT_EQ(rmdir(dir.c_str()), 0);
    std::string elsewhere = scratch_.File("elsewhere");
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), dir.c_str()), 0);
    EXPECT_EQ(RuntimeDirectoryWithin(user_, shared_), "");
    // The link's target is the user's own 0700 directory, so being a link is the sole ground for
    // refusal. The missing base below forces the fallback, where the same rule holds.
    ASSERT_EQ(symlink(elsewhere.c_str(), own_.c_str()), 0);
    EXPECT_EQ(RuntimeDirectoryWithin(scratch_.File("missing"), shared_), "");
}

// Every process of the user meets in one directory, whatever its environment says.
TEST_F(RuntimeDirectoryTest, DoesNotDependOnTheEnvironment) {
    const std::string dir = RuntimeDirectory();
    // Without this check, a function that failed each time would pass the comparisons below, since
    // two empty paths are equal.
    ASSERT_FALSE(dir.empty());
    env_.Set("TMPDIR", scratch_.Path());
    // user_ is a folder that RuntimeDirectoryWithin would accept, so code that read this variable
    // would return a different path here.
    env_.Set("XDG_RUNTIME_DIR", user_);
    EXPECT_EQ(RuntimeDirectory(), dir);
    env_.Unset("XDG_RUNTIME_DIR");
    EXPECT_EQ(RuntimeDirectory(), dir);
}

} // namespace
} // namespace TAVRO::Test
