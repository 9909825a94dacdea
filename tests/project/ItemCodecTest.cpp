// The host's item codec: the documented byte form, round trips of nested items, and a reader
// that refuses what does not fit in the bytes that remain.

#include "ProjectTestSupport.h"

namespace TAVRO::Test {
namespace {

using TAVRO::Host::kMaxItemDepth;
using TAVRO::Host::ReadExtensionItem;
using TAVRO::Host::WriteExtensionItem;

// Writes into a memory block and takes the bytes out of it. A failed write is reported but doesn't
// stop the caller, who then compares whatever bytes came out.
Bytes Encode(const ExtensionItem& item) {
    CDataBlockFile block;
    EXPECT_TRUE(WriteExtensionItem(item, block));
    Bytes bytes;
    EXPECT_TRUE(block.SaveAndFree(bytes));
    return bytes;
}

// Takes the bytes by value, so the block works on a buffer of its own, and detaches it before that
// buffer is destroyed. The position is read before detaching and tells how far the reader got.
bool Decode(Bytes bytes, ExtensionItem& item, unsigned* consumed = nullptr) {
    CDataBlockFile block;
    EXPECT_TRUE(block.AttachBinBlock(bytes));
    const bool read = ReadExtensionItem(item, block);
    if (consumed != nullptr) {
        *consumed = block.GetPosition();
    }
    block.DetachBinBlock();
    return read;
}

// Builds a chain of single children in which depth counts items: Nested(3) is item 3 holding item
// 2 holding item 1. A depth of 1 or less gives one item without children.
ExtensionItem Nested(int depth) {
    ExtensionItem item = MakeItem(MakeGuid(static_cast<uint32_t>(depth)));
    if (depth > 1) {
        item.children.push_back(Nested(depth - 1));
    }
    return item;
}

TEST(ItemCodecTest, EmptyItemHasTheDocumentedForm) {
    ExtensionItem item;
    item.id = MakeGuid(0x01020304, 0xAA);
    item.version = -3;
    const Bytes expected =
        StreamBuilder().Id(item.id).Text("").Text("").Int(-3).U32(0).U32(0).Take();
    EXPECT_EQ(Encode(item), expected);
    EXPECT_EQ(expected.size(), TAVRO::Host::kMinItemSize);
}

TEST(ItemCodecTest, NestedItemsRoundTrip) {
    // The blocks cover an empty one, a short one and one of 70000 bytes, whose size doesn't fit in
    // 16 bits.
    ExtensionItem item = MakeItem(MakeGuid(1), "FileCatchedAppData", 7,
                                  {Bytes{}, Bytes{1, 2, 3}, Bytes(70000, 0xEE)});
    item.text1 = "名称 with UTF-8";
    ExtensionItem child = MakeItem(MakeGuid(2), "", 1, {Bytes{5}});
    child.children.push_back(MakeItem(MakeGuid(3)));
    item.children.push_back(child);
    item.children.push_back(MakeItem(MakeGuid(4)));

    const Bytes bytes = Encode(item);
    // Starts filled, so a reader that appended to the blocks or kept an old field would fail the
    // comparison.
    ExtensionItem read = MakeItem(MakeGuid(9), "preset", 99, {Bytes{1}});
    unsigned consumed = 0;
    ASSERT_TRUE(Decode(bytes, read, &consumed));
    EXPECT_EQ(read, item);
    EXPECT_EQ(consumed, bytes.size());
}

TEST(ItemCodecTest, EveryCutIsRefusedAndLeavesTheItemUnchanged) {
    ExtensionItem item = MakeItem(MakeGuid(1), "x", 2, {Bytes{1, 2, 3}});
    item.children.push_back(MakeItem(MakeGuid(2), "", 1, {Bytes(10, 1)}));
    const Bytes bytes = Encode(item);
    const ExtensionItem preset = MakeItem(MakeGuid(5));
    // Tries every proper prefix, from no bytes to one byte short, so cuts fall inside the child as
    // well. The preset must survive each one, which means that the reader may hand over its result
    // only after complete success.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        ExtensionItem read = preset;
        EXPECT_FALSE(Decode(Bytes(bytes.begin(), bytes.begin() + cut), read)) << cut;
        EXPECT_EQ(read, preset) << cut;
    }
}

TEST(ItemCodecTest, SizesAndCountsBeyondTheRemainingBytesAreRefused) {
    const GUID id = MakeGuid(1);
    // Returns a reference to the temporary passed in. That lives until the end of the full
    // expression, so Take() has to be called in the same one.
    auto head = [&](StreamBuilder&& b) -> StreamBuilder& {
        return b.Id(id).Text("").Text("").Int(0);
    };
    // Each input announces more than follows it. In the second, adding 16 or more to 0xFFFFFFF0
    // wraps in 32 bits, so a size has to be compared with the bytes remaining and not added to a
    // position first.
    const Bytes cases[] = {
        head(StreamBuilder()).U32(0xFFFFFFFF).Take(),                           // blocks
        head(StreamBuilder()).U32(1).U32(0xFFFFFFF0).Raw(Bytes(64, 0)).Take(),  // one huge block
        head(StreamBuilder()).U32(0).U32(0x10000000).Raw(Bytes(100, 0)).Take(), // children
        StreamBuilder().Id(id).U32(0xFFFFFFFF).Take(),                          // text1
    };
    for (const Bytes& bytes : cases) {
        ExtensionItem read;
        EXPECT_FALSE(Decode(bytes, read));
    }
}

TEST(ItemCodecTest, NestingIsBoundedOnBothSides) {
    ExtensionItem read;
    EXPECT_TRUE(Decode(Encode(Nested(kMaxItemDepth)), read));
    EXPECT_EQ(read, Nested(kMaxItemDepth));

    CDataBlockFile block;
    EXPECT_FALSE(WriteExtensionItem(Nested(kMaxItemDepth + 1), block));

    // A hand-made chain one level too deep: every item announces one child.
    StreamBuilder deep;
    for (int level = 0; level <= kMaxItemDepth; ++level) {
        deep.Id(MakeGuid(1)).Text("").Text("").Int(0).U32(0).U32(1);
    }
    // The leaf completes the chain, so the bytes are well formed and the refusal comes from the
    // depth alone.
    deep.Id(MakeGuid(1)).Text("").Text("").Int(0).U32(0).U32(0);
    EXPECT_FALSE(Decode(deep.Take(), read));
}

} // namespace
} // namespace TAVRO::Test
