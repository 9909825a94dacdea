/*
 * Exercises FileHandle on files in a scratch directory: reads and writes at explicit positions,
 * the rules for opening, and the refusal of paths that are not regular files. The two flags after
 * the access mode are "create if missing" and "empty the file". A handle holds one file at a time,
 * so a test closes it before opening it again.
 */
#include <TAVRO/PLATFORM/FileHandle.h>

#include "platform/ChildProcess.h"
#include "platform/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using TAVRO::Platform::FileAccess;
using TAVRO::Platform::FileHandle;

TEST(FileHandleTest, WritesAndReadsAtPositions) {
    TAVRO::Test::ScratchDirectory scratch;
    FileHandle file;
    ASSERT_TRUE(file.Open(scratch.File("f"), FileAccess::ReadWrite, true, true));
    ASSERT_TRUE(file.WriteAt(0, "hello", 5));
    // The first write ends at byte 5, so bytes 5 to 7 are the hole and the size becomes 8 + 1 = 9.
    ASSERT_TRUE(file.WriteAt(8, "!", 1)); // leaves a hole of zeros
    uint64_t size = 0;
    ASSERT_TRUE(file.Size(size));
    EXPECT_EQ(size, 9u);

    char buffer[16] = {};
    size_t got = 0;
    // Asking for 16 bytes from position 1 of 9 yields 8 and still succeeds; a read at the very end
    // succeeds with 0. Callers must look at the count, not at the result, to notice the end of the
    // file.
    ASSERT_TRUE(file.ReadAt(1, buffer, sizeof buffer, got));
    EXPECT_EQ(got, 8u);
    EXPECT_EQ(std::string(buffer, got), std::string("ello\0\0\0!", 8));
    ASSERT_TRUE(file.ReadAt(9, buffer, 4, got));
    EXPECT_EQ(got, 0u);

    ASSERT_TRUE(file.Truncate(2));
    ASSERT_TRUE(file.Size(size));
    EXPECT_EQ(size, 2u);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
}

TEST(FileHandleTest, OpeningHonoursAccessCreationAndTruncation) {
    TAVRO::Test::ScratchDirectory scratch;
    std::string path = scratch.File("f");
    FileHandle file;
    EXPECT_FALSE(file.Open(path, FileAccess::ReadWrite, false, false)); // missing
    ASSERT_TRUE(file.Open(path, FileAccess::Write, true, false));
    // The refusal leaves the file that is already open usable, as the write that follows shows.
    EXPECT_FALSE(file.Open(path, FileAccess::Write, true, false)); // already open
    ASSERT_TRUE(file.WriteAt(0, "abc", 3));
    file.Close();

    ASSERT_TRUE(file.Open(path, FileAccess::Read, false, false));
    EXPECT_FALSE(file.WriteAt(0, "x", 1));
    uint64_t size = 0;
    ASSERT_TRUE(file.Size(size));
    EXPECT_EQ(size, 3u);
    file.Close();

    ASSERT_TRUE(file.Open(path, FileAccess::ReadWrite, true, true));
    ASSERT_TRUE(file.Size(size));
    EXPECT_EQ(size, 0u);
    file.Close();

    EXPECT_FALSE(file.Open(scratch.Path(), FileAccess::Read, false, false));
    EXPECT_FALSE(file.Open("", FileAccess::Read, false, false));
}

// Opening a pipe for reading or writing alone would wait for the other end; a FileHandle refuses
// it at once. Run in a child that an alarm ends, so that a hang fails the test.
TEST(FileHandleTest, RefusesAPipeWithoutWaitingForItsOtherEnd) {
    TAVRO::Test::ScratchDirectory scratch;
    std::string pipe = scratch.File("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (FileAccess access : {FileAccess::Read, FileAccess::Write, FileAccess::ReadWrite}) {
        // The child exits with 0 for a refusal and 1 for a successful open. If the alarm kills it,
        // RunInForkedChild returns -1, so a hang differs from both.
        int code = TAVRO::Test::RunInForkedChild([&] {
            alarm(5);
            FileHandle file;
            return file.Open(pipe, access, false, false) ? 1 : 0;
        });
        EXPECT_EQ(code, 0) << static_cast<int>(access);
    }
}

} // namespace
