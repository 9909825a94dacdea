/*
 * Checks a data file whose content is a byte vector in memory, either its own bytes or a vector
 * the caller attaches. Reads and writes share one position, and writes to an attached vector
 * change it directly and can lengthen it. Detaching, closing, saving or destroying the file ends
 * the attachment and leaves the caller's vector with what was written. The vector stays the
 * caller's property, so it has to outlive the attachment.
 */
#include <TAVRO/TOOLS/CDataBlockFile.h>

#include <gtest/gtest.h>

#include <memory>

namespace TAVRO::Test {
namespace {

using TAVRO::Tools::CDataBlockFile;
using Bytes = std::vector<unsigned char>;

TEST(DataBlockFileTest, AttachedBlockIsReadFromItsStartAndWrittenInPlace) {
    Bytes block = {0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00};
    CDataBlockFile file;
    ASSERT_TRUE(file.AttachBinBlock(block));
    EXPECT_TRUE(file.IsAttached());
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_EQ(file.Length(), 8u);
    unsigned first = 0;
    ASSERT_TRUE(file.Read(first));
    EXPECT_EQ(first, 1u);

    // The read above moved the shared position to 4, so this write replaces bytes 4 to 7. The bool
    // then lands at 8, the old end, and the vector grows to 9.
    ASSERT_TRUE(file.Write(0xAAu)); // overwrites the second value
    ASSERT_TRUE(file.Write(true));  // extends the block
    EXPECT_EQ(block, (Bytes{0x01, 0x00, 0x00, 0x00, 0xAA, 0x00, 0x00, 0x00, 0x01}));
    EXPECT_EQ(file.Length(), 9u);

    ASSERT_TRUE(file.DetachBinBlock());
    EXPECT_FALSE(file.IsAttached());
    EXPECT_EQ(file.Length(), 0u);
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_EQ(block.size(), 9u); // keeps what was written
    EXPECT_FALSE(file.DetachBinBlock());
}

TEST(DataBlockFileTest, OnlyOneBlockAtATime) {
    Bytes a = {1}, b = {2, 2};
    CDataBlockFile file;
    ASSERT_TRUE(file.AttachBinBlock(a));
    EXPECT_FALSE(file.AttachBinBlock(b));
    EXPECT_EQ(file.Length(), 1u);
    ASSERT_TRUE(file.DetachBinBlock());
    ASSERT_TRUE(file.AttachBinBlock(b));
    EXPECT_EQ(file.Length(), 2u);
}

TEST(DataBlockFileTest, SaveAndFreeMovesTheOwnBytesOut) {
    CDataBlockFile file;
    ASSERT_TRUE(file.Write(0x04030201u));
    ASSERT_TRUE(file.Write(std::string("x")));
    Bytes out = {9, 9, 9};
    ASSERT_TRUE(file.SaveAndFree(out));
    // The number is stored low byte first, and the string as a 4-byte length followed by its text:
    // 4 + 4 + 1 = 9 bytes. The three old bytes of out are replaced, not appended to.
    EXPECT_EQ(out, (Bytes{0x01, 0x02, 0x03, 0x04, 0x01, 0x00, 0x00, 0x00, 'x'}));
    EXPECT_EQ(file.Length(), 0u);
    EXPECT_EQ(file.GetPosition(), 0u);

    Bytes again = {7};
    ASSERT_TRUE(file.SaveAndFree(again));
    EXPECT_TRUE(again.empty());
}

TEST(DataBlockFileTest, SaveAndFreeOfAnAttachedBlockCopiesItAndEndsTheAttachment) {
    Bytes block(8, 0);
    CDataBlockFile file;
    ASSERT_TRUE(file.AttachBinBlock(block));
    ASSERT_TRUE(file.Write(0x01020304u));
    Bytes out;
    ASSERT_TRUE(file.SaveAndFree(out));
    EXPECT_EQ(out, (Bytes{0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0}));
    EXPECT_EQ(block, out);
    EXPECT_FALSE(file.IsAttached());

    ASSERT_TRUE(file.AttachBinBlock(block));
    // Source and target are the same vector here, so clearing the target before copying would lose
    // the bytes.
    ASSERT_TRUE(file.SaveAndFree(block)); // into the attached vector itself
    EXPECT_EQ(block, out);
    EXPECT_FALSE(file.IsAttached());
}

TEST(DataBlockFileTest, AttachingDropsTheOwnBytes) {
    CDataBlockFile file;
    ASSERT_TRUE(file.Write(5));
    Bytes block = {1, 2};
    ASSERT_TRUE(file.AttachBinBlock(block));
    ASSERT_TRUE(file.DetachBinBlock());
    EXPECT_EQ(file.Length(), 0u);
}

TEST(DataBlockFileTest, DestructionLeavesTheAttachedBlockAsWritten) {
    Bytes block;
    {
        auto file = std::make_unique<CDataBlockFile>();
        ASSERT_TRUE(file->AttachBinBlock(block));
        ASSERT_TRUE(file->Write(3.0f));
    }
    // 3.0f has the bit pattern 0x40400000, stored low byte first.
    EXPECT_EQ(block, (Bytes{0x00, 0x00, 0x40, 0x40}));
}

TEST(DataBlockFileTest, IsAlwaysOpenAndOpensNoPath) {
    CDataBlockFile file;
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Open("/tmp/whatever", 0x1002), 0u);
    Bytes block = {1, 2, 3};
    ASSERT_TRUE(file.AttachBinBlock(block));
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsAttached());
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(block.size(), 3u);
}

// The owner may change an attached vector between calls; the block file follows it.
TEST(DataBlockFileTest, FollowsAnAttachedBlockItsOwnerShrank) {
    Bytes block = {1, 0, 0, 0, 2, 0, 0, 0};
    CDataBlockFile file;
    ASSERT_TRUE(file.AttachBinBlock(block));
    ASSERT_TRUE(file.Seek(6, 0));
    // The position was 6 and now lies beyond the content, so it is pulled back to the new end, 2.
    // The 4-byte read fails there, and the write appends at 2, giving 2 + 4 = 6 bytes.
    block.resize(2);
    EXPECT_EQ(file.GetPosition(), 2u);
    EXPECT_EQ(file.Length(), 2u);
    unsigned value = 99;
    EXPECT_FALSE(file.Read(value));
    EXPECT_EQ(value, 99u);
    ASSERT_TRUE(file.Write(0x0A0B0C0Du));
    EXPECT_EQ(block, (Bytes{1, 0, 0x0D, 0x0C, 0x0B, 0x0A}));
}

} // namespace
} // namespace TAVRO::Test
