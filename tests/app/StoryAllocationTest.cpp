// The story when memory runs out: whichever allocation fails, the delete-all operations answer
// false instead of letting the exception out into plug-in code, and a later DeleteAll empties the
// story; a load answers without throwing, and the same stream loads whole afterwards. A load
// asks for no more memory than the bytes of its stream can fill.

#include "StoryInProjectTest.h"

#include "support/LargestAllocation.h"
#include "support/SampleStory.h"

#include "story/StoryPersistence.h"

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

Bytes SavedSampleStory(CStoryImp& store) {
    FillSampleStory(store);
    CDataBlockFile block;
    EXPECT_TRUE(WriteStoryStream(block));
    Bytes bytes;
    EXPECT_TRUE(block.SaveAndFree(bytes));
    return bytes;
}

bool ReadBytes(Bytes& bytes) {
    CDataBlockFile block;
    EXPECT_TRUE(block.AttachBinBlock(bytes));
    const bool read = ReadStoryStream(block);
    block.DetachBinBlock();
    return read;
}

TEST_F(StoryAllocationTest, ALoadAnswersWhicheverAllocationFails) {
    Bytes bytes = SavedSampleStory(Store());
    const size_t points = Store().PointIndex().Size();
    bool refused = true;
    long n = 0;
    for (; refused && n < 2000; ++n) {
        RefuseAllocation(n);
        EXPECT_NO_THROW(ReadBytes(bytes)) << "allocation " << n;
        refused = AllocationRefused();
        RefuseAllocation(-1);
        ASSERT_TRUE(ReadBytes(bytes)) << "after allocation " << n;
        EXPECT_EQ(Store().PointIndex().Size(), points) << "after allocation " << n;
    }
    EXPECT_FALSE(refused) << "the load kept allocating";
    EXPECT_GT(n, 20) << "the sample's names and items take memory";
}

// A path announcing four billion points, with bytes for one: no list is sized for the count.
TEST_F(StoryAllocationTest, APointCountBeyondTheBytesReservesOnlyWhatTheyHold) {
    Bytes bytes = StreamBuilder()
                      .Id(StoryTypeId())
                      .U32(101)
                      .U32(1)
                      .Id(MakeGuid(1))
                      .Text("path")
                      .U32(0xFFFFFFFF)
                      .Id(MakeGuid(2))
                      .Text("")
                      .Double(0)
                      .Vector(0, 0, 0)
                      .Vector(1, 0, 0)
                      .Double(1)
                      .Byte(0)
                      .Vector(0, 0, 1)
                      .U32(0)
                      .Take();
    ResetLargestAllocation();
    EXPECT_FALSE(ReadBytes(bytes));
    EXPECT_LT(LargestAllocation(), 4096u);
}

} // namespace
} // namespace TAVRO::Test
