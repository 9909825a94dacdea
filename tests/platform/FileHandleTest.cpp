#include <TAVRO/PLATFORM/FileHandle.h>

#include "platform/ChildProcess.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace TAVRO::Test {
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

namespace {

// A file of `size` bytes, each its position modulo 251.
void FillPattern(FileHandle& file, size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i % 251);
    }
    ASSERT_TRUE(file.WriteAt(0, bytes.data(), bytes.size()));
}

std::string ReadAll(const FileHandle& file) {
    uint64_t size = 0;
    EXPECT_TRUE(file.Size(size));
    std::string bytes(static_cast<size_t>(size), '\0');
    size_t got = 0;
    EXPECT_TRUE(file.ReadAt(0, bytes.data(), bytes.size(), got));
    bytes.resize(got);
    return bytes;
}

// Copies a range larger than the buffered copy's chunk between `sourcePath` and `targetPath`.
void ExpectRangeCopies(const std::string& sourcePath, const std::string& targetPath) {
    constexpr size_t kSize = (3 << 20) + 17;
    FileHandle source;
    FileHandle target;
    ASSERT_TRUE(source.Open(sourcePath, FileAccess::ReadWrite, true, true));
    ASSERT_TRUE(target.Open(targetPath, FileAccess::ReadWrite, true, true));
    FillPattern(source, kSize);
    ASSERT_TRUE(target.WriteAt(0, "head", 4));
    // Offsets lying differently within a page, then alike (the kernel's way where it can).
    ASSERT_TRUE(target.CopyRangeFrom(source, 5, 4, kSize - 10));
    const std::string all = ReadAll(source);
    std::string expected = "head" + all.substr(5, kSize - 10);
    EXPECT_TRUE(ReadAll(target) == expected);
    ASSERT_TRUE(target.CopyRangeFrom(source, 4096 + 7, 8192 + 7, 2 << 20));
    expected.resize(8192 + 7);
    expected += all.substr(4096 + 7, 2 << 20);
    EXPECT_TRUE(ReadAll(target).substr(0, expected.size()) == expected);

    EXPECT_FALSE(target.CopyRangeFrom(source, kSize - 3, 0, 4)) << "the source ends early";
    EXPECT_FALSE(target.CopyRangeFrom(target, 0, 10, 4)) << "a file onto itself";
    FileHandle closed;
    EXPECT_FALSE(target.CopyRangeFrom(closed, 0, 0, 1));
    EXPECT_TRUE(target.CopyRangeFrom(source, 0, 0, 0));
}

// Copies a list of ranges between `sourcePath` and `targetPath`: short and long ones, offsets
// lying differently within a page and alike (the kernel's way where it can), more bytes than the
// gathering buffer holds, in short ranges and in one; then the ways a list is refused.
void ExpectRangesCopy(const std::string& sourcePath, const std::string& targetPath) {
    constexpr size_t kSize = (3 << 20) + 17;
    constexpr uint64_t kTo = 10;
    FileHandle source;
    FileHandle target;
    ASSERT_TRUE(source.Open(sourcePath, FileAccess::ReadWrite, true, true));
    ASSERT_TRUE(target.Open(targetPath, FileAccess::ReadWrite, true, true));
    FillPattern(source, kSize);
    ASSERT_TRUE(target.WriteAt(0, "0123456789", kTo));
    std::vector<TAVRO::Platform::FileRange> ranges = {{5, 100}, {0, 0}, {70001, (3 << 19) + 3}};
    // Where the next range lands, so that one can be picked to lie alike within a page.
    auto nextAt = [&] {
        uint64_t at = kTo;
        for (const auto& range : ranges) {
            at += range.size;
        }
        return at;
    };
    ranges.push_back({2 * 4096 + nextAt() % 4096, 50000});
    for (uint64_t i = 0; i < 400; ++i) {
        ranges.push_back({kSize - 3000 - i * 977, 3000});
    }
    ranges.push_back({kSize - 1, 1});

    ASSERT_TRUE(target.CopyRangesFrom(source, ranges.data(), ranges.size(), kTo));
    const std::string all = ReadAll(source);
    std::string expected = "0123456789";
    for (const auto& range : ranges) {
        expected += all.substr(range.offset, range.size);
    }
    EXPECT_EQ(ReadAll(target).size(), expected.size());
    EXPECT_TRUE(ReadAll(target) == expected);

    EXPECT_TRUE(target.CopyRangesFrom(source, nullptr, 0, 0)) << "nothing to copy";
    EXPECT_TRUE(ReadAll(target) == expected);
    struct Refusal {
        const char* why;
        std::vector<TAVRO::Platform::FileRange> ranges;
        uint64_t to;
    };
    const uint64_t half = uint64_t{1} << 63;
    const Refusal refusals[] = {
        {"the source ends early", {{0, 10}, {kSize - 3, 4}}, 0},
        {"the ranges add up past 2^64", {{0, half}, {0, half}}, 0},
        {"the copy would end past 2^64", {{0, 4}}, ~uint64_t{0} - 2},
    };
    for (const Refusal& refusal : refusals) {
        EXPECT_FALSE(
            target.CopyRangesFrom(source, refusal.ranges.data(), refusal.ranges.size(), refusal.to))
            << refusal.why;
    }
    EXPECT_FALSE(target.CopyRangesFrom(source, nullptr, 1, 0)) << "no list";
    EXPECT_FALSE(target.CopyRangesFrom(target, ranges.data(), 1, 0)) << "a file onto itself";
}

TEST(FileHandleTest, CopiesRangesOneAfterAnother) {
    TAVRO::Test::ScratchDirectory scratch;
    ExpectRangesCopy(scratch.File("source"), scratch.File("target"));
}

TEST(FileHandleTest, CopiesARangeFromAnotherFile) {
    TAVRO::Test::ScratchDirectory scratch;
    ExpectRangeCopies(scratch.File("source"), scratch.File("target"));
}

// Between two file systems the kernel copy refuses, and the bytes go through the buffer.
TEST(FileHandleTest, CopiesARangeAcrossFileSystems) {
    struct stat shm {};
    struct stat scratchDir {};
    TAVRO::Test::ScratchDirectory scratch;
    if (stat("/dev/shm", &shm) != 0 || stat(scratch.File("").c_str(), &scratchDir) != 0 ||
        shm.st_dev == scratchDir.st_dev) {
        GTEST_SKIP() << "needs /dev/shm on another file system than the scratch directory";
    }
    const std::string onShm = "/dev/shm/tavro-copy-test-" + std::to_string(getpid());
    ExpectRangeCopies(onShm, scratch.File("target"));
    ExpectRangesCopy(onShm, scratch.File("targets"));
    unlink(onShm.c_str());
}

} // namespace
} // namespace TAVRO::Test
