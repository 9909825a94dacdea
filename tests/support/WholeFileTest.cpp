// Whole-file reads and writes: what is written reads back byte for byte, a write replaces the
// whole file, and a file that cannot be written or read says so.

#include "support/WholeFile.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TAVRO::Test {
namespace {

TEST(WholeFile, WhatIsWrittenReadsBackAndReplacesTheOldContent) {
    ScratchDirectory dir;
    const std::string path = dir.File("f");
    const std::vector<unsigned char> bytes = {0, 1, 0xFF, '\n', 0, 7};
    ASSERT_TRUE(WriteWholeFile(path, bytes));
    EXPECT_EQ(ReadWholeFile(path), bytes);

    ASSERT_TRUE(WriteWholeFileText(path, std::string("a\0b", 3)));
    EXPECT_EQ(ReadWholeFileText(path), std::string("a\0b", 3));
    EXPECT_EQ(ReadWholeFile(path), (std::vector<unsigned char>{'a', 0, 'b'}));

    ASSERT_TRUE(WriteWholeFileText(path, ""));
    EXPECT_TRUE(ReadWholeFile(path).empty());
}

TEST(WholeFile, AFileThatCannotBeWrittenOrReadSaysSo) {
    ScratchDirectory dir;
    EXPECT_FALSE(WriteWholeFile(dir.File("missing/f"), {1}));
    EXPECT_FALSE(WriteWholeFileText(dir.Path(), "a directory"));
    EXPECT_TRUE(ReadWholeFile(dir.File("missing")).empty());
    EXPECT_TRUE(ReadWholeFileText(dir.File("missing")).empty());
}

} // namespace
} // namespace TAVRO::Test
