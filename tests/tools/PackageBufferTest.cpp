// CPackageBuffer over a block file, and the host-block exchange of ITools built on it.

#include "support/WithMockHost.h"

#include "tools/PackageBuffer.h"
#include "tools/ToolsImp.h"

#include <TAVRO/TOOLS/IDataStreamWrite.h>

namespace TAVRO::Test {
namespace {

using namespace APP;
using namespace APP::System;

using ::testing::_;
using ::testing::Return;

TEST(PackageBuffer, EveryOverloadReadsBackWhatItWrote) {
    std::vector<unsigned char> bytes;
    CPackageBuffer buffer;
    ASSERT_TRUE(buffer.BlockFile().AttachBinBlock(bytes));
    const unsigned char raw[3] = {1, 2, 3};
    EXPECT_TRUE(buffer.WriteBuffer(raw, 3));
    EXPECT_TRUE(buffer.WriteID(-17));
    // The top bit is set, so a value that passed through a signed type and came back changed would
    // show.
    EXPECT_TRUE(buffer.Write(0xFEDCBA98u));
    EXPECT_TRUE(buffer.Write(0x12345678ul));
    EXPECT_TRUE(buffer.Write(std::string("текст")));
    EXPECT_TRUE(buffer.Write(2.5));
    EXPECT_TRUE(buffer.Write(true));
    EXPECT_TRUE(buffer.Write(-42));
    EXPECT_EQ(buffer.BufferOp1(), bytes.size()); // the position, at the end
    EXPECT_EQ(buffer.BufferOp3(), bytes.size()); // the length

    // Writing left the position at the end, so it has to go back to the start before the reads,
    // which follow the order of the writes.
    ASSERT_TRUE(buffer.BlockFile().Seek(0, 0));
    // The starting values differ from the written ones, so a read that reports success without
    // storing anything is caught below.
    unsigned char rawBack[3] = {};
    int id = 0;
    unsigned int u32 = 0;
    unsigned long ul = 0;
    std::string text;
    double number = 0;
    bool flag = false;
    int value = 0;
    EXPECT_TRUE(buffer.ReadBuffer(rawBack, 3));
    EXPECT_TRUE(buffer.ReadID(id));
    EXPECT_TRUE(buffer.Read(u32));
    EXPECT_TRUE(buffer.Read(ul));
    EXPECT_TRUE(buffer.Read(text));
    EXPECT_TRUE(buffer.Read(number));
    EXPECT_TRUE(buffer.Read(flag));
    EXPECT_TRUE(buffer.Read(value));
    EXPECT_EQ(std::vector<unsigned char>(rawBack, rawBack + 3),
              std::vector<unsigned char>({1, 2, 3}));
    EXPECT_EQ(id, -17);
    EXPECT_EQ(u32, 0xFEDCBA98u);
    EXPECT_EQ(ul, 0x12345678ul);
    EXPECT_EQ(text, "текст");
    EXPECT_EQ(number, 2.5);
    EXPECT_TRUE(flag);
    EXPECT_EQ(value, -42);
}

TEST(PackageBuffer, ReadingPastTheEndFailsAndLeavesTheValue) {
    std::vector<unsigned char> bytes{7, 0, 0}; // three bytes: not a whole int
    CPackageBuffer buffer;
    ASSERT_TRUE(buffer.BlockFile().AttachBinBlock(bytes));
    // A value other than 0 or 7 shows whether a failed read cleared the variable or stored part of
    // the bytes in it.
    int value = 5;
    EXPECT_FALSE(buffer.Read(value));
    EXPECT_EQ(value, 5);
    // The failed read consumed none of the three bytes.
    EXPECT_EQ(buffer.BufferOp1(), 0u);
}

TEST(PackageBuffer, NoOpLeavesThePosition) {
    std::vector<unsigned char> bytes;
    CPackageBuffer buffer;
    ASSERT_TRUE(buffer.BlockFile().AttachBinBlock(bytes));
    ASSERT_TRUE(buffer.Write(1));
    const unsigned before = buffer.BufferOp1();
    buffer.BufferNoOp();
    EXPECT_EQ(buffer.BufferOp1(), before);
    // One int takes four bytes in the block.
    EXPECT_EQ(before, 4u);
}

TEST(PackageBuffer, AnUnsignedLongBeyond32BitsIsRefused) {
    CPackageBuffer buffer;
    // The value is 2^32, one more than 32 bits can hold; the test needs an unsigned long wider
    // than that. The length below shows that nothing was written before the refusal.
    EXPECT_FALSE(buffer.Write(0x100000000ul));
    EXPECT_EQ(buffer.BufferOp3(), 0u);
}

using HostBlocks = WithMockHost<::testing::Test, BindThroughServices>;

TEST_F(HostBlocks, WrittenBlockReadsBackThroughThePackageBuffer) {
    EXPECT_CALL(host, WriteBlockData(3, _, 4, "note"))
        .WillOnce([](int32_t a, Tools::IDataStreamWrite* stream, int32_t b, const std::string& t) {
            // Both arguments go into one number, 3 * 10 + 4 = 34, so the check on item.version
            // shows that each reached the host in its place.
            return stream->Write(std::string(t)) && stream->Write(a * 10 + b);
        });
    EXPECT_CALL(host, ReadBlockData(_, _))
        .WillOnce([](DataPipe::CDataBuffer* buffer, ExtensionItem& item) {
            int extra = 0;
            const bool read = buffer->Read(item.text1) && buffer->Read(item.version);
            // Nothing is left: one more value is past the end.
            return read && !buffer->Read(extra) && extra == 0;
        });

    CToolsImp tools;
    std::vector<unsigned char> bytes{9, 9}; // emptied first
    ASSERT_TRUE(tools.WriteHostBlock(3, bytes, 4, "note"));
    // Twelve bytes: four characters of "note", four for the int, and four more that the string
    // write adds. The two old bytes would have made it fourteen.
    EXPECT_EQ(bytes.size(), 4u + 4u + 4u);

    ExtensionItem item;
    // The host's reader does not touch text2, so finding it empty afterwards shows that the item
    // was reset before the host filled it.
    item.text2 = "reset first";
    ASSERT_TRUE(tools.ReadHostBlock(bytes, item));
    EXPECT_EQ(item.text1, "note");
    EXPECT_EQ(item.version, 34);
    EXPECT_EQ(item.text2, "");
}

TEST_F(HostBlocks, RefusedWriteGivesFalseAndNoBytes) {
    EXPECT_CALL(host, WriteBlockData(_, _, _, _))
        .WillOnce([](int32_t, Tools::IDataStreamWrite* stream, int32_t, const std::string&) {
            // The host writes an int before it refuses, so the block must drop that partial output
            // as well as the byte it held on entry.
            stream->Write(1);
            return false;
        });
    CToolsImp tools;
    std::vector<unsigned char> bytes{1};
    EXPECT_FALSE(tools.WriteHostBlock(0, bytes, 0, ""));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(HostBlocks, ReadGivesTheHostsAnswerAndResetsTheObjectEvenThen) {
    // The mock answers without touching the item, so the reset seen below is the work of
    // ReadHostBlock itself.
    EXPECT_CALL(host, ReadBlockData(_, _)).WillOnce(Return(false));
    CToolsImp tools;
    std::vector<unsigned char> bytes{1, 2, 3};
    ExtensionItem item;
    item.version = 5;
    item.blocks.push_back({1});
    EXPECT_FALSE(tools.ReadHostBlock(bytes, item));
    EXPECT_EQ(item, ExtensionItem());
    EXPECT_EQ(bytes, (std::vector<unsigned char>{1, 2, 3}));
}

} // namespace
} // namespace TAVRO::Test
