/*
 * Checks the container that holds extension items by GUID: setting, reading, removing, inserting
 * only when absent, and copying from another container. Items go in and come out as deep copies,
 * so neither a caller's item nor a source container shares data with what is stored. An id occurs
 * at most once, and the items are walked in GUID order. Most tests build items with Item and
 * compare them whole.
 */
#include "ForeignObjects.h"
#include "story/DataExtentionImp.h"

#include <gtest/gtest.h>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::System::CDataExtentionImp;
using TAVRO::APP::System::ExtensionItem;

// The id depends on d1 alone, so Item(1, 5) and Item(1, 6) are two versions of the same entry.
ExtensionItem Item(uint32_t d1, int version) {
    ExtensionItem item;
    item.id = GUID{d1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    item.text1 = "one";
    item.text2 = "two";
    item.version = version;
    // Nested data, with an empty block and a child that has a block of its own, makes a shallow or
    // partial copy show up in a comparison.
    item.blocks = {{1, 2, 3}, {}};
    ExtensionItem child;
    child.id = GUID{d1 + 100, 0, 0, {}};
    child.blocks = {{9}};
    item.children = {child};
    return item;
}

TEST(DataExtention, KeepsDeepCopiesByIdAndReplacesOnSameId) {
    CDataExtentionImp extension;
    ExtensionItem item = Item(1, 5);
    ASSERT_TRUE(extension.SetItem(item));
    item.blocks[0][0] = 42; // the caller's copy, not the stored one

    ExtensionItem out;
    ASSERT_TRUE(extension.GetItem(item.id, &out));
    EXPECT_EQ(out, Item(1, 5));

    // The same id with version 6 replaces version 5, and the count stays 1.
    ASSERT_TRUE(extension.SetItem(Item(1, 6)));
    ASSERT_TRUE(extension.GetItem(item.id, &out));
    EXPECT_EQ(out.version, 6);
    EXPECT_EQ(extension.Items().size(), 1u);
}

TEST(DataExtention, MissingItemLeavesOutputUntouched) {
    CDataExtentionImp extension;
    // The output starts as a different, complete item, so any partial write on a miss would be
    // seen.
    ExtensionItem out = Item(7, 1);
    EXPECT_FALSE(extension.GetItem(Item(8, 1).id, &out));
    EXPECT_EQ(out, Item(7, 1));
    // A null output with an unknown id is a plain miss.
    EXPECT_FALSE(extension.GetItem(Item(8, 1).id, nullptr));
    EXPECT_FALSE(extension.RemoveItem(Item(8, 1).id));
}

TEST(DataExtention, RemoveAndClear) {
    CDataExtentionImp extension;
    extension.SetItem(Item(1, 1));
    extension.SetItem(Item(2, 1));
    EXPECT_TRUE(extension.RemoveItem(Item(1, 1).id));
    EXPECT_FALSE(extension.RemoveItem(Item(1, 1).id));
    EXPECT_TRUE(extension.Clear());
    EXPECT_TRUE(extension.Items().empty());
}

// Inserted as 3, 1, 2 and walked as 1, 2, 3; the ids differ in Data1 only.
TEST(DataExtention, ItemsAreKeptInGuidOrder) {
    CDataExtentionImp extension;
    extension.SetItem(Item(3, 1));
    extension.SetItem(Item(1, 1));
    extension.SetItem(Item(2, 1));
    std::vector<uint32_t> order;
    for (const auto& entry : extension.Items()) {
        order.push_back(entry.first.Data1);
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 2, 3}));
}

TEST(DataExtention, CopyFromReplacesEverythingByDeepCopies) {
    CDataExtentionImp source;
    CDataExtentionImp target;
    source.SetItem(Item(1, 1));
    source.SetItem(Item(2, 2));
    // Item 3 exists only in the target and must be gone after the copy: the contents are replaced,
    // not merged.
    target.SetItem(Item(3, 3));
    ASSERT_TRUE(target.CopyFrom(&source));
    EXPECT_EQ(target.Items(), source.Items());
    source.Clear();
    EXPECT_EQ(target.Items().size(), 2u);
    // An empty source empties the target, and the emptied extension takes items again.
    ASSERT_TRUE(target.CopyFrom(&source));
    EXPECT_TRUE(target.Items().empty());
    ExtensionItem out;
    EXPECT_FALSE(target.GetItem(Item(1, 1).id, &out));
    EXPECT_FALSE(target.RemoveItem(Item(1, 1).id));
    EXPECT_TRUE(target.SetItem(Item(4, 4)));
    EXPECT_EQ(target.Items().size(), 1u);
}

TEST(DataExtention, CopyFromItselfNullOrForeign) {
    CDataExtentionImp extension;
    extension.SetItem(Item(1, 1));
    // auto drops the reference, so this is a real copy that later changes cannot reach.
    const auto before = extension.Items();
    TAVRO::Test::ForeignExtention foreign;
    // Copying onto itself succeeds and must not empty the container first.
    EXPECT_TRUE(extension.CopyFrom(&extension));
    EXPECT_FALSE(extension.CopyFrom(nullptr));
    EXPECT_FALSE(extension.CopyFrom(&foreign));
    EXPECT_EQ(extension.Items(), before);
}

TEST(DataExtention, InsertIfAbsentKeepsTheFirstItem) {
    CDataExtentionImp extension;
    EXPECT_TRUE(extension.InsertIfAbsent(Item(1, 1)));
    // SetItem would replace here; InsertIfAbsent refuses and version 1 stays.
    EXPECT_FALSE(extension.InsertIfAbsent(Item(1, 2)));
    EXPECT_EQ(extension.Items().begin()->second.version, 1);
}

} // namespace
} // namespace TAVRO::Test
