// Lending the current project's item without a copy: the item is back afterwards in every
// outcome, a newer item stored meanwhile wins, and a missing item is never lent.

#include "ProjectTestSupport.h"

#include "project/ProjectItemLoan.h"

#include <stdexcept>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::System::LendProjectItem;

class ProjectItemLoanTest : public ProjectTest {
protected:
    // Reads through the service, so it finds an item only after the loan has put it back into the
    // current project.
    ExtensionItem Stored(const GUID& id) {
        ExtensionItem item;
        item.id = id;
        EXPECT_TRUE(Service().GetItem(&item));
        return item;
    }
};

TEST_F(ProjectItemLoanTest, TheItemIsLentInPlaceAndComesBackWhateverTheUseDoes) {
    const ExtensionItem item = MakeItem(MakeGuid(1), "", 4, {Bytes(1000, 3)});
    ASSERT_TRUE(Service().SetItem(&item));
    // The address of the block's bytes identifies the stored object: moving a vector keeps its
    // buffer, while copying allocates a new one.
    const unsigned char* storedBytes = SingleProject().Items().at(item.id).blocks[0].data();

    bool answer = false;
    // Two results come back: the return value says whether an item was lent, and answer receives
    // what the use returned. A use that answers false, as below, still counts as lent.
    const bool lent = LendProjectItem(
        item.id,
        [&](ExtensionItem& lentItem) {
            EXPECT_EQ(lentItem.blocks[0].data(), storedBytes) << "not a copy";
            ExtensionItem probe;
            probe.id = item.id;
            EXPECT_FALSE(SingleProject().GetItem(&probe)) << "out of the project while lent";
            return true;
        },
        answer);
    EXPECT_TRUE(lent && answer);
    EXPECT_EQ(Stored(item.id), item);

    EXPECT_TRUE(LendProjectItem(
        item.id, [](ExtensionItem&) { return false; }, answer));
    EXPECT_FALSE(answer);
    EXPECT_EQ(Stored(item.id), item);

    // The exception reaches the caller, but the item must be back first, so the return can't
    // depend on the use ending normally.
    EXPECT_THROW(
        LendProjectItem(
            item.id, [](ExtensionItem&) -> bool { throw std::runtime_error("use"); }, answer),
        std::runtime_error);
    EXPECT_EQ(Stored(item.id), item);
}

TEST_F(ProjectItemLoanTest, AnItemStoredDuringTheLoanStays) {
    const ExtensionItem older = MakeItem(MakeGuid(1), "", 1);
    const ExtensionItem newer = MakeItem(MakeGuid(1), "", 2);
    ASSERT_TRUE(Service().SetItem(&older));
    bool answer = false;
    // The use stores a newer item under the id while the older one is out. Giving the loan back
    // must not overwrite it, so version 2 stays.
    ASSERT_TRUE(LendProjectItem(
        older.id, [&](ExtensionItem&) { return Service().SetItem(&newer); }, answer));
    EXPECT_EQ(Stored(older.id), newer);
}

TEST_F(ProjectItemLoanTest, NothingIsLentWithoutAnInMemoryItemOrACurrentMember) {
    bool called = false;
    bool answer = true;
    // The assignment is intended: it records the call and returns true.
    auto use = [&](ExtensionItem&) { return called = true; };
    EXPECT_FALSE(LendProjectItem(MakeGuid(5), use, answer));
    const ExtensionItem cached = MakeCachedItem(MakeGuid(6));
    ASSERT_TRUE(Service().SetItem(&cached));
    EXPECT_FALSE(LendProjectItem(cached.id, use, answer)) << "file-cached items are not lent";
    const ExtensionItem item = MakeItem(MakeGuid(7));
    ASSERT_TRUE(Service().SetItem(&item));
    // Multi-project mode has no members here, so the item held by the single project is out of
    // reach. Since nothing was lent, answer keeps its initial true.
    mode = 1;
    EXPECT_FALSE(LendProjectItem(item.id, use, answer)) << "no current member";
    EXPECT_FALSE(called);
    EXPECT_TRUE(answer);
}

} // namespace
} // namespace TAVRO::Test
