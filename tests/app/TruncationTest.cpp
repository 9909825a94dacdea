// A saved project and a saved story cut at every byte offset: each load fails cleanly, and no
// load allocates more than the bytes it was given (plus the data file's fixed buffer).

#include "StoryInProjectTest.h"

#include "support/LargestAllocation.h"

#include "story/DataStoryImp.h"
#include "story/StoryPersistence.h"
#include "support/SampleStory.h"

namespace TAVRO::Test {
namespace {

// What a load may take beyond its input: the data file's buffer and small bookkeeping.
constexpr size_t kAllocationSlack = CDataFile::kBufferSize + 64 * 1024;

class TruncationTest : public StoryInProjectTest {
protected:
    void TearDown() override {
        // Cut streams leave stories that no book lists; they go with the rest.
        for (auto* story : Store().StoryIndex().InOrder()) {
            Store().DeleteStory(story, true);
        }
        StoryInProjectTest::TearDown();
    }

    static void FillStore() { TAVRO::Test::FillSampleStory(Store()); }
};

TEST_F(TruncationTest, EveryCutOfASavedProjectFailsToLoad) {
    FillStore();
    const ExtensionItem memory = MakeItem(MakeGuid(1), "", 1, {Bytes(40, 3)});
    ASSERT_TRUE(SingleProject().SetItem(&memory));
    for (uint32_t i = 0; i < 3; ++i) {
        const ExtensionItem cached = MakeCachedItem(MakeGuid(10 + i), 50);
        ASSERT_TRUE(SingleProject().SetItem(&cached));
    }
    const GUID projectId = MakeGuid(0x900);
    const Bytes saved = SaveToFile(SingleProject(), projectId, "full");
    {
        CProjectSingleImp whole;
        ASSERT_TRUE(LoadBytes(whole, projectId, saved));
        EXPECT_EQ(whole.Cache().EntryCount(), 3u);
    }
    for (size_t cut = 0; cut < saved.size(); ++cut) {
        CProjectSingleImp project;
        ResetLargestAllocation();
        EXPECT_FALSE(LoadBytes(project, projectId, Bytes(saved.begin(), saved.begin() + cut)))
            << "cut at " << cut;
        EXPECT_LE(LargestAllocation(), cut + kAllocationSlack) << "cut at " << cut;
    }
}

TEST_F(TruncationTest, EveryCutOfASavedStoryFailsToLoad) {
    FillStore();
    ASSERT_TRUE(SaveStoryToProject());
    ExtensionItem item;
    item.id = StoryTypeId();
    ASSERT_TRUE(Service().GetItem(&item));
    const Bytes saved = item.blocks.front();
    for (size_t cut = 0; cut < saved.size(); ++cut) {
        ExtensionItem cutItem = item;
        cutItem.blocks.front().resize(cut);
        ASSERT_TRUE(Service().SetItem(&cutItem));
        ResetLargestAllocation();
        EXPECT_FALSE(LoadStoryFromProject()) << "cut at " << cut;
        EXPECT_LE(LargestAllocation(), cut + kAllocationSlack) << "cut at " << cut;
    }
    ASSERT_TRUE(Service().SetItem(&item));
    EXPECT_TRUE(LoadStoryFromProject());
}

TEST_F(TruncationTest, HugeAnnouncedSizesAllocateNothingLarge) {
    const GUID projectId = MakeGuid(0x901);
    StreamBuilder table;
    table.U32(101).U32(0).U32(100);
    const uint32_t tablePos = table.Position() + 8;
    table.U32(tablePos).U32(0).U32(0x06666666).Raw(Bytes(200, 0));
    StreamBuilder item;
    item.U32(100).U32(1).Id(MakeGuid(1)).Text("").Text("").Int(0).U32(1).U32(0xFFFFFF00);
    for (Bytes bytes : {table.Take(), item.Take()}) {
        CProjectSingleImp project;
        ResetLargestAllocation();
        EXPECT_FALSE(LoadBytes(project, projectId, bytes));
        EXPECT_LE(LargestAllocation(), kAllocationSlack);
    }
}

} // namespace
} // namespace TAVRO::Test
