#include <TAVRO/PLATFORM/Files.h>

#include "platform/ChildProcess.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace TAVRO::Test {
namespace {

using TAVRO::Platform::FileLock;

// The forked child's verdict: 0 when it got the lock, 1 when not.
int TryLockInOtherProcess(const std::string& path) {
    // The child builds a FileLock of its own from the path, so it competes with the parent's
    // object instead of using a copy of it.
    return TAVRO::Test::RunInForkedChild([&] { return FileLock(path).TryLock() ? 0 : 1; });
}

TEST(FileLockTest, ExcludesOtherProcessesUntilUnlocked) {
    TAVRO::Test::ScratchDirectory scratch;
    std::string path = scratch.File("resource.lock");
    FileLock lock(path);
    ASSERT_TRUE(lock.TryLock());
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_TRUE(lock.TryLock()); // holding it already
    EXPECT_EQ(TryLockInOtherProcess(path), 1);

    // One Unlock is enough although TryLock succeeded twice, so repeated calls are not counted.
    lock.Unlock();
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_EQ(TryLockInOtherProcess(path), 0);
    EXPECT_TRUE(lock.TryLock());
}

TEST(FileLockTest, TwoObjectsOfOneProcessExcludeEachOther) {
    TAVRO::Test::ScratchDirectory scratch;
    FileLock first(scratch.File("x.lock"));
    FileLock second(scratch.File("x.lock"));
    ASSERT_TRUE(first.TryLock());
    // A lock that belongs to the whole process, as fcntl record locks do, would let the second
    // object in here.
    EXPECT_FALSE(second.TryLock());
    first.Unlock();
    EXPECT_TRUE(second.TryLock());
}

TEST(FileLockTest, CreatesTheFileOwnerOnlyAndRefusesALink) {
    TAVRO::Test::ScratchDirectory scratch;
    std::string path = scratch.File("new.lock");
    {
        FileLock lock(path);
        ASSERT_TRUE(lock.TryLock());
    }
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    std::string link = scratch.File("link.lock");
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    FileLock viaLink(link);
    // The link leads to a good lock file that nobody holds, so the link itself is the reason for
    // the refusal.
    EXPECT_FALSE(viaLink.TryLock());
    EXPECT_FALSE(viaLink.HasFile()) << "a refused file is told apart from a busy lock";
    EXPECT_FALSE(FileLock(scratch.File("no/such/dir.lock")).TryLock());
}

TEST(FileLockTest, ABusyLockKeepsItsFileOpen) {
    TAVRO::Test::ScratchDirectory scratch;
    FileLock first(scratch.File("x.lock"));
    FileLock second(scratch.File("x.lock"));
    EXPECT_FALSE(first.HasFile());
    ASSERT_TRUE(first.TryLock());
    EXPECT_FALSE(second.TryLock());
    EXPECT_TRUE(second.HasFile());
    // Unlock on an object that never got the lock still closes the file it had opened.
    second.Unlock();
    EXPECT_FALSE(second.HasFile());
}

// The holder removes the file while it still holds the lock; the next one makes a new file.
TEST(FileLockTest, UnlockAndRemoveTakesTheFileAway) {
    TAVRO::Test::ScratchDirectory scratch;
    const std::string path = scratch.File("gone.lock");
    FileLock lock(path);
    lock.UnlockAndRemove(); // holding nothing: nothing to remove
    ASSERT_TRUE(lock.TryLock());
    ASSERT_TRUE(TAVRO::Platform::FileExists(path));
    lock.UnlockAndRemove();
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_FALSE(TAVRO::Platform::FileExists(path));
    EXPECT_EQ(TryLockInOtherProcess(path), 0);
}

// A waiter that opened the file before its holder removed it must not count a lock on the
// removed file: a newcomer holds the file at the path by then.
TEST(FileLockTest, AWaiterLetsGoOfAFileRemovedUnderIt) {
    TAVRO::Test::ScratchDirectory scratch;
    const std::string path = scratch.File("x.lock");
    FileLock holder(path);
    FileLock waiter(path);
    ASSERT_TRUE(holder.TryLock());
    ASSERT_FALSE(waiter.TryLock());
    ASSERT_TRUE(waiter.HasFile()); // the removed file stays open here
    holder.UnlockAndRemove();

    FileLock newcomer(path);
    ASSERT_TRUE(newcomer.TryLock());
    EXPECT_FALSE(waiter.TryLock()) << "two holders of one path";
    EXPECT_EQ(TryLockInOtherProcess(path), 1);
    newcomer.UnlockAndRemove();
    EXPECT_TRUE(waiter.TryLock());
    EXPECT_EQ(TryLockInOtherProcess(path), 1);
}

} // namespace
} // namespace TAVRO::Test
