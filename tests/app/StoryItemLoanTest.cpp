// The story load reads the project's story item through the project's loan, without a copy, and
// leaves the item as it was; a file-cached story item is read through a copy.

#include "StoryInProjectTest.h"

#include "story/StoryPersistence.h"

namespace TAVRO::Test {
namespace {

class StoryItemLoanTest : public StoryInProjectTest {
protected:
    ExtensionItem Stored(const GUID& id) {
        ExtensionItem item;
        item.id = id;
        EXPECT_TRUE(Service().GetItem(&item));
        return item;
    }
};

TEST_F(StoryItemLoanTest, LoadingTheStoryLeavesItsItemAsItWas) {
    Store().CreateCameraPath();
    ASSERT_TRUE(SaveStoryToProject());
    const ExtensionItem saved = Stored(StoryTypeId());
    ASSERT_TRUE(LoadStoryFromProject());
    EXPECT_EQ(Stored(StoryTypeId()), saved);
    EXPECT_EQ(Store().PathIndex().Size(), 1u);

    // A cached story item is still found through the copying path.
    ExtensionItem cached = saved;
    cached.text2 = "FileCatchedAppData";
    ASSERT_TRUE(Service().RemoveItem(&cached.id));
    ASSERT_TRUE(Service().SetItem(&cached));
    ASSERT_TRUE(Store().DeleteAll());
    EXPECT_TRUE(LoadStoryFromProject());
    EXPECT_EQ(Store().PathIndex().Size(), 1u);
}

} // namespace
} // namespace TAVRO::Test
