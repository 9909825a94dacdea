/*
 * Checks the disk-backed data file: which open flags are accepted, what each access mode permits,
 * and how content survives closing, resetting and copying between files. Written bytes may wait in
 * a buffer, so tests that inspect the disk through another handle close the file first. Length and
 * position are 32-bit, which caps a file at 0xFFFFFFFF bytes, and an operation that would go past
 * a limit is refused whole, with the position left where it was.
 */
#include <TAVRO/PLATFORM/FileHandle.h>
#include <TAVRO/PLATFORM/Files.h>
#include <TAVRO/TOOLS/CDataFile.h>

#include "support/ScratchDirectory.h"
#include "support/WholeFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>

#include <filesystem>
#include <set>

#include <sys/stat.h>

namespace TAVRO::Test {
namespace {

using TAVRO::Tools::CDataFile;

TEST(DataFileTest, OpenReturnsExactlyOneOnSuccessAndHonoursItsFlags) {
    ScratchDirectory scratch;
    struct OpenCase {
        const char* what;
        bool exists;
        unsigned flags;
        unsigned result;
        unsigned lengthAfter;
    };
    // The flags 0x1002 and 0x3002 differ in the bit 0x2000, which keeps the five bytes of a
    // present file instead of emptying it. A length of 0 in the last column stands both for an
    // emptied file and for one that failed to open.
    const OpenCase cases[] = {
        {"create, read and write a new file", false, 0x1002, 1, 0},
        {"create, read and write empties a present file", true, 0x1002, 1, 0},
        {"create without truncation keeps it", true, 0x3002, 1, 5},
        {"read a present file", true, CDataFile::kModeRead, 1, 5},
        {"write a present file", true, CDataFile::kModeWrite, 1, 5},
        {"read a missing file", false, CDataFile::kModeRead, 0, 0},
        {"read and write a missing file", false, CDataFile::kModeReadWrite, 0, 0},
        {"both access bits", true, 0x0003, 0, 0},
        {"unknown flag", true, 0x4002, 0, 0},
    };
    int n = 0;
    for (const OpenCase& c : cases) {
        // Each case gets its own file name; a shared one would let an earlier case create the file
        // that a later case expects to be missing.
        std::string path = scratch.File("f" + std::to_string(n++));
        if (c.exists) {
            WriteWholeFileText(path, "hello");
        }
        CDataFile file;
        EXPECT_EQ(file.Open(path.c_str(), c.flags), c.result) << c.what;
        EXPECT_EQ(file.IsOpen(), c.result == 1) << c.what;
        EXPECT_EQ(file.Length(), c.lengthAfter) << c.what;
    }

    CDataFile file;
    EXPECT_EQ(file.Open(nullptr, 0x1002), 0u);
    EXPECT_EQ(file.Open("", 0x1002), 0u);
    // The path names a directory, which cannot be opened as a data file.
    EXPECT_EQ(file.Open(scratch.Path().c_str(), CDataFile::kModeRead), 0u);
    ASSERT_EQ(file.Open(scratch.File("g").c_str(), 0x1002), 1u);
    EXPECT_EQ(file.Open(scratch.File("h").c_str(), 0x1002), 0u); // already open
}

TEST(DataFileTest, AccessModesLimitWhatTheStreamsMayDo) {
    ScratchDirectory scratch;
    std::string path = scratch.File("f");
    WriteWholeFileText(path, "abcd");

    CDataFile readOnly;
    ASSERT_EQ(readOnly.Open(path.c_str(), CDataFile::kModeRead), 1u);
    EXPECT_FALSE(readOnly.Write(1u));
    EXPECT_FALSE(readOnly.Reset());
    unsigned value = 0;
    EXPECT_TRUE(readOnly.Read(value));
    // The bytes 'a' to 'd' are 0x61 to 0x64, and the first one read becomes the lowest byte of the
    // value.
    EXPECT_EQ(value, 0x64636261u);
    readOnly.Close();

    CDataFile writeOnly;
    ASSERT_EQ(writeOnly.Open(path.c_str(), CDataFile::kModeWrite), 1u);
    EXPECT_TRUE(writeOnly.Write(0x34333231u));
    // Going back to the start leaves four bytes ahead, so the refused read below is due to the
    // access mode and not to the end of the file.
    ASSERT_TRUE(writeOnly.Seek(0, 0));
    EXPECT_FALSE(writeOnly.Read(value));
    EXPECT_TRUE(writeOnly.Close());
    EXPECT_EQ(ReadWholeFileText(path), "1234");
}

TEST(DataFileTest, ClosedFilesKeepWhatWasWrittenAndRefuseStreams) {
    ScratchDirectory scratch;
    std::string path = scratch.File("f");
    CDataFile file;
    EXPECT_TRUE(file.Close()); // nothing open
    ASSERT_EQ(file.Open(path.c_str(), 0x1002), 1u);
    ASSERT_TRUE(file.Write(std::string("kept")));
    ASSERT_TRUE(file.Write(2.5));
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Length(), 0u);
    EXPECT_FALSE(file.Write(1u));
    EXPECT_FALSE(file.Seek(0, 0));

    // The same object can be opened again after Close, here in another mode, and reading starts at
    // position 0.
    ASSERT_EQ(file.Open(path.c_str(), CDataFile::kModeRead), 1u);
    std::string text;
    double number = 0;
    EXPECT_TRUE(file.Read(text));
    EXPECT_TRUE(file.Read(number));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(number, 2.5);
}

TEST(DataFileTest, ResetEmptiesTheFile) {
    ScratchDirectory scratch;
    std::string path = scratch.File("f");
    CDataFile file;
    ASSERT_EQ(file.Open(path.c_str(), 0x1002), 1u);
    ASSERT_TRUE(file.Write(7ull));
    ASSERT_TRUE(file.Reset());
    EXPECT_EQ(file.Length(), 0u);
    EXPECT_EQ(file.GetPosition(), 0u);
    // Reset also moved the position back to 0, so the file ends up one byte long; writing at the
    // old position 8 would have left a gap.
    ASSERT_TRUE(file.Write(true));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadWholeFileText(path), std::string("\x01", 1));
}

// Positions are 32-bit: a file may grow to 0xFFFFFFFF bytes and no further. The test file is
// sparse, so it takes no disk space.
TEST(DataFileTest, WritesThatWouldPassFourGigabytesAreRefusedWhole) {
    ScratchDirectory scratch;
    std::string path = scratch.File("large");
    {
        TAVRO::Platform::FileHandle raw;
        ASSERT_TRUE(raw.Open(path, TAVRO::Platform::FileAccess::ReadWrite, true, true));
        ASSERT_TRUE(raw.Truncate(0xFFFFFFF0u));
    }
    // The raw handle's block has ended by now, so the length it set is in place before this file
    // opens and reads it.
    CDataFile file;
    ASSERT_EQ(file.Open(path.c_str(), CDataFile::kModeReadWrite), 1u);
    EXPECT_EQ(file.Length(), 0xFFFFFFF0u);
    ASSERT_TRUE(file.Seek(0, CDataFile::kSeekEnd));
    EXPECT_TRUE(file.Write(0x0102030405060708ull)); // up to 0xFFFFFFF8
    EXPECT_EQ(file.LastSystemError(), 0);
    // The string needs a 4-byte length and 4 bytes of text: 0xFFFFFFF8 + 8 = 0x100000000, one more
    // than the limit. The length prefix must not be written on its own either; the value 5 read
    // back from 0xFFFFFFF8 later confirms that the next write started there.
    EXPECT_FALSE(file.Write(std::string("abcd"))); // would end at 0x100000000
    EXPECT_EQ(file.LastSystemError(), EOVERFLOW) << "a refusal at the limit says why";
    EXPECT_TRUE(file.Write(5u)); // up to 0xFFFFFFFC
    // Asking before writing: three more bytes fit, four do not, nor does any huge count.
    EXPECT_TRUE(file.FitsBelowMaxLength(3));
    EXPECT_FALSE(file.FitsBelowMaxLength(4));
    // A plain 64-bit sum of position and count would wrap round to 0xFFFFFFFB and seem to fit, so
    // the check has to hold without relying on that sum.
    EXPECT_FALSE(file.FitsBelowMaxLength(UINT64_MAX));
    EXPECT_EQ(file.GetPosition(), 0xFFFFFFFCu) << "asking writes nothing";
    EXPECT_FALSE(file.Write(6u));
    EXPECT_FALSE(file.WriteBuffer("wxyz", 4));
    EXPECT_TRUE(file.WriteBuffer("xyz", 3)); // the last byte position
    EXPECT_FALSE(file.Write(true));
    EXPECT_EQ(file.Length(), 0xFFFFFFFFu);
    EXPECT_EQ(file.GetPosition(), 0xFFFFFFFFu);
    ASSERT_TRUE(file.Seek(0xFFFFFFF8u, 0));
    unsigned value = 0;
    ASSERT_TRUE(file.Read(value));
    EXPECT_EQ(value, 5u);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(std::filesystem::file_size(path), 0xFFFFFFFFu);

    {
        TAVRO::Platform::FileHandle raw;
        ASSERT_TRUE(raw.Open(path, TAVRO::Platform::FileAccess::ReadWrite, false, false));
        // One byte more than the largest length that fits in 32 bits, so even opening for reading
        // is refused.
        ASSERT_TRUE(raw.Truncate(0x100000000ull));
    }
    EXPECT_EQ(file.Open(path.c_str(), CDataFile::kModeRead), 0u);
}

TEST(DataFileTest, TempFileNamesAreFreshOwnerOnlyFilesUnderTheTempDirectory) {
    std::set<std::string> paths;
    for (int i = 0; i < 20; ++i) {
        // The call creates the empty file as well as choosing its name, so the caller has to
        // delete it, as the loop at the end does.
        std::string path = CDataFile::GetTempFileNameA();
        ASSERT_FALSE(path.empty());
        paths.insert(path);
        EXPECT_EQ(std::filesystem::path(path).parent_path(), TAVRO::Platform::TempDirectory());
        struct stat info {};
        // lstat does not follow links, so a symbolic link in place of the file would fail the
        // regular-file check.
        ASSERT_EQ(lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_EQ(info.st_size, 0);
    }
    // The set drops duplicates, so 20 entries mean that all 20 names differ.
    EXPECT_EQ(paths.size(), 20u);

    CDataFile file;
    EXPECT_EQ(file.Open(paths.begin()->c_str(), 0x1002), 1u);
    file.Close();
    for (const std::string& path : paths) {
        EXPECT_TRUE(TAVRO::Platform::DeleteFilePath(path));
    }
}

} // namespace

namespace {

// Bytes still in either file's buffer take part in the copy, the copy lands at the position,
// the position moves past it, and the buffer never shows the bytes it replaced.
TEST(DataFileTest, CopyBytesFromTakesBufferedBytesAndMovesPastTheCopy) {
    ScratchDirectory scratch;
    CDataFile source;
    CDataFile target;
    ASSERT_EQ(source.Open(scratch.File("source").c_str(), 0x1002), 1u);
    ASSERT_EQ(target.Open(scratch.File("target").c_str(), 0x1002), 1u);
    ASSERT_TRUE(source.WriteBuffer("0123456789", 10)); // buffered, not yet on disk
    ASSERT_TRUE(target.WriteBuffer("abcdefgh", 8));
    ASSERT_TRUE(target.Seek(2, CDataFile::kSeekBegin));

    // Takes "34567" from source offset 3 and puts it over target bytes 2 to 6, leaving the
    // position at 7. The "!" then replaces the 'h' at 7, which gives "ab34567!" with the length
    // still 8.
    ASSERT_TRUE(target.CopyBytesFrom(source, 3, 5));
    EXPECT_EQ(target.GetPosition(), 7u);
    ASSERT_TRUE(target.WriteBuffer("!", 1));
    ASSERT_TRUE(target.MoveBegin());
    char back[8] = {};
    ASSERT_TRUE(target.ReadBuffer(back, 8));
    EXPECT_EQ(std::string(back, 8), "ab34567!");
    EXPECT_EQ(target.Length(), 8u);

    // Offset 6 plus 5 bytes ends at 11, beyond the source's 10. Neither this refusal nor that of
    // copying a file into itself moves the position from 8.
    EXPECT_FALSE(target.CopyBytesFrom(source, 6, 5)) << "the source has 10 bytes";
    EXPECT_FALSE(target.CopyBytesFrom(target, 0, 1));
    EXPECT_EQ(target.GetPosition(), 8u);
    CDataFile readOnly;
    // Closing brings the buffered bytes to disk before the same path is opened through a second
    // object.
    ASSERT_TRUE(target.Close());
    ASSERT_EQ(readOnly.Open(scratch.File("target").c_str(), CDataFile::kModeRead), 1u);
    EXPECT_FALSE(readOnly.CopyBytesFrom(source, 0, 1)) << "not open for writing";
    ASSERT_TRUE(source.Close());
    EXPECT_EQ(ReadWholeFileText(scratch.File("target")), "ab34567!");
}

// Several ranges land one after another at the position, buffered bytes of both files included,
// and the position moves past all of them; a list with one range beyond the source is refused
// whole, before anything is copied.
TEST(DataFileTest, CopyByteRangesFromWritesTheRangesOneAfterAnother) {
    ScratchDirectory scratch;
    CDataFile source;
    CDataFile target;
    ASSERT_EQ(source.Open(scratch.File("source").c_str(), 0x1002), 1u);
    ASSERT_EQ(target.Open(scratch.File("target").c_str(), 0x1002), 1u);
    ASSERT_TRUE(source.WriteBuffer("0123456789", 10));
    ASSERT_TRUE(target.WriteBuffer("abc", 3));
    // Each pair is an offset and a length: "789", "01", nothing, then "23456". Starting at 3, the
    // position becomes 3 + 3 + 2 + 0 + 5 = 13. The ranges need not be in source order, and an
    // empty one is allowed.
    const TAVRO::Platform::FileRange ranges[] = {{7, 3}, {0, 2}, {4, 0}, {2, 5}};
    ASSERT_TRUE(target.CopyByteRangesFrom(source, ranges, 4));
    EXPECT_EQ(target.GetPosition(), 13u);
    EXPECT_EQ(target.Length(), 13u);
    ASSERT_TRUE(target.WriteBuffer("!", 1));

    // The first range would fit, but the second ends at 11. Had the ranges been checked one by one
    // while copying, "0123" would already be in the target.
    const TAVRO::Platform::FileRange beyond[] = {{0, 4}, {8, 3}};
    EXPECT_FALSE(target.CopyByteRangesFrom(source, beyond, 2)) << "the source has 10 bytes";
    // This end, 0x100000010, does not fit in 32 bits, so the range check must not cut it down to
    // 0x10.
    const TAVRO::Platform::FileRange farOut[] = {{0xFFFFFFF0u, 0x20}};
    EXPECT_FALSE(target.CopyByteRangesFrom(source, farOut, 1));
    EXPECT_FALSE(target.CopyByteRangesFrom(source, nullptr, 1));
    EXPECT_EQ(target.GetPosition(), 14u);
    ASSERT_TRUE(target.Close());
    ASSERT_TRUE(source.Close());
    EXPECT_EQ(ReadWholeFileText(scratch.File("target")), "abc7890123456!");
}

} // namespace
} // namespace TAVRO::Test
