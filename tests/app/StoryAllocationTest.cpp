// Emptying the story when memory runs out: whichever allocation fails, the delete-all operations
// answer false instead of letting the exception out into plug-in code, and a later DeleteAll
// empties the story.

#include "StoryInProjectTest.h"

#include "support/LargestAllocation.h"
#include "support/SampleStory.h"

namespace TAVRO::Test {
namespace {

using StoryAllocationTest = StoryInProjectTest;

TEST_F(StoryAllocationTest, DeleteAllFailsCleanlyWhenAnAllocationFails) {
    using Operation = bool (CStoryImp::*)();
    const struct {
        const char* name;
        Operation operation;
    } operations[] = {
        {"DeleteAll", &CStoryImp::DeleteAll},
        {"DeleteAllPathsAndStreams", &CStoryImp::DeleteAllPathsAndStreams},
        {"DeleteAllCameraPaths", &CStoryImp::DeleteAllCameraPaths},
        {"DeleteAllCaptionsStreams", &CStoryImp::DeleteAllCaptionsStreams},
    };
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.name);
        bool refused = true;
        for (long n = 0; refused && n < 1000; ++n) {
            FillSampleStory(Store());
            RefuseAllocation(n);
            bool deleted = true;
            EXPECT_NO_THROW(deleted = (Store().*operation.operation)()) << "allocation " << n;
            refused = AllocationRefused();
            RefuseAllocation(-1);
            EXPECT_EQ(deleted, !refused) << "allocation " << n;
            ASSERT_TRUE(Store().DeleteAll());
            EXPECT_EQ(Store().PathIndex().Size(), 0u);
            EXPECT_EQ(Store().StreamIndex().Size(), 0u);
            EXPECT_EQ(Store().GetStoryBook()->GetStoryCount(), 0);
        }
        EXPECT_FALSE(refused) << "the operation kept allocating";
    }
}

} // namespace
} // namespace TAVRO::Test
