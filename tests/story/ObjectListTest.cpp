/*
 * Exercises the lists that the store's objects keep of one another: insertion, lookup, removal and
 * detaching. Camera path points carry the index and failure cases, and the other kinds show that
 * removal cascades. The checks compare a call's answer with the list's count and with the store's
 * index, because an object can leave its list and stay in the store. ForeignPoint supplies
 * elements the store did not make, so deleting them fails.
 */
#include "ForeignObjects.h"
#include "StoreFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace TAVRO::Test {
namespace {

using ObjectLists = StoreTest;

TEST_F(ObjectLists, GetAndInsertCheckTheIndexAgainstTheCount) {
    IStory::IDataCameraPath* path = store->CreateCameraPath();
    IStory::IDataCameraPathPoint* first = store->CreateCameraPathPoint();
    IStory::IDataCameraPathPoint* second = store->CreateCameraPathPoint();
    IStory::IDataCameraPathPoint* third = store->CreateCameraPathPoint();

    // Starts non-null so that the null check below proves a failed lookup clears the output.
    IStory::IDataCameraPathPoint* out = first;
    EXPECT_FALSE(path->GetPoint(0, &out));
    EXPECT_EQ(out, nullptr);
    EXPECT_FALSE(path->GetPoint(0, nullptr));

    // The list grows as [second], [second, third], [first, second, third]. With three entries the
    // highest index accepted is 3, so 4 is refused, and the refused calls leave the count alone.
    EXPECT_TRUE(path->InsertPoint(0, second));
    EXPECT_TRUE(path->InsertPoint(1, third));  // index == count appends
    EXPECT_TRUE(path->InsertPoint(0, first));  // before the first
    EXPECT_FALSE(path->InsertPoint(4, first)); // count + 1
    EXPECT_FALSE(path->InsertPoint(0, nullptr));
    ASSERT_EQ(path->GetPointCount(), 3);

    std::vector<IStory::IDataCameraPathPoint*> listed;
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(path->GetPoint(i, &out));
        listed.push_back(out);
    }
    EXPECT_EQ(listed, (std::vector<IStory::IDataCameraPathPoint*>{first, second, third}));
    // Index 3 equals the count: insertion would accept it as an append, but a lookup has no
    // element there.
    out = first;
    EXPECT_FALSE(path->GetPoint(3, &out));
    EXPECT_EQ(out, nullptr);
}

// The count is of entries, not distinct objects: one point listed twice plus a foreign one gives
// 3.
TEST_F(ObjectLists, InsertChecksNeitherDuplicatesNorMembership) {
    IStory::IDataCameraPath* path = store->CreateCameraPath();
    IStory::IDataCameraPathPoint* point = store->CreateCameraPathPoint();
    TAVRO::Test::ForeignPoint foreign(GUID{9, 9, 9, {}});
    EXPECT_TRUE(path->InsertPoint(0, point));
    EXPECT_TRUE(path->InsertPoint(1, point));
    EXPECT_TRUE(path->InsertPoint(2, &foreign));
    EXPECT_EQ(path->GetPointCount(), 3);
    // Detaching deletes nothing, so it succeeds where removal would fail on the repeated point. It
    // also drops the address of `foreign`, a local that is gone before the fixture's teardown
    // runs.
    EXPECT_TRUE(path->DetachAllPoints());
}

TEST_F(ObjectLists, RemoveUnlistsAndDeletesThroughTheStore) {
    IStory::IDataCameraPath* path = store->CreateCameraPath();
    IStory::IDataCameraPathPoint* kept = store->CreateCameraPathPoint();
    IStory::IDataCameraPathPoint* removed = store->CreateCameraPathPoint();
    path->InsertPoint(0, kept);
    path->InsertPoint(1, removed);
    // Read now because the removal destroys the object, after which its pointer must not be used.
    const GUID removedId = removed->GetID();

    // With two entries index 2 is out of range; the refusal leaves the list as it was, so index 1
    // still names `removed`.
    EXPECT_FALSE(path->RemovePoint(2));
    EXPECT_TRUE(path->RemovePoint(1));
    EXPECT_FALSE(PointIndexed(removedId));
    EXPECT_TRUE(PointIndexed(kept->GetID()));
    EXPECT_EQ(path->GetPointCount(), 1);
}

// A false answer therefore has two meanings: a bad index, with the list unchanged, or a failed
// deletion, with the element already unlisted.
TEST_F(ObjectLists, RemoveReportsAFailedDeletionAfterUnlisting) {
    IStory::IDataCameraPath* path = store->CreateCameraPath();
    TAVRO::Test::ForeignPoint foreign(GUID{9, 9, 9, {}});
    path->InsertPoint(0, &foreign);
    EXPECT_FALSE(path->RemovePoint(0));
    EXPECT_EQ(path->GetPointCount(), 0);
}

// Remove-all empties the list first and stops at the first element the store cannot delete:
// the elements after it stay in the store, unlisted.
TEST_F(ObjectLists, RemoveAllStopsAtTheFirstFailedDeletion) {
    IStory::IDataCameraPath* path = store->CreateCameraPath();
    IStory::IDataCameraPathPoint* before = store->CreateCameraPathPoint();
    IStory::IDataCameraPathPoint* after = store->CreateCameraPathPoint();
    TAVRO::Test::ForeignPoint notInStore(GUID{9, 9, 9, {}});
    const GUID beforeId = before->GetID();
    path->InsertPoint(0, before);
    path->InsertPoint(1, &notInStore);
    path->InsertPoint(2, after);

    // `before` is deleted, `notInStore` fails, and `after` is never tried.
    EXPECT_FALSE(path->RemoveAllPoints());
    EXPECT_EQ(path->GetPointCount(), 0);
    EXPECT_FALSE(PointIndexed(beforeId));
    EXPECT_TRUE(PointIndexed(after->GetID()));
    // No list leads to `after` any more, so it is deleted directly; success shows it was still
    // live.
    EXPECT_TRUE(store->DeleteCameraPathPoint(after, true));
}

TEST_F(ObjectLists, RemoveAllOfAnEmptyListSucceeds) {
    IStory::IDataCameraPath* path = store->CreateCameraPath();
    // With no element to delete, nothing can fail.
    EXPECT_TRUE(path->RemoveAllPoints());
}

TEST_F(ObjectLists, DetachAllKeepsTheElementsInTheStore) {
    IStory::IDataChannel* channel = store->CreateChannel();
    IStory::IDataTimeWindow* window = store->CreateTimeWindow();
    channel->InsertTimeWindow(0, window);
    EXPECT_TRUE(channel->DetachAllTimeWindows());
    EXPECT_EQ(channel->GetTimeWindowCount(), 0);
    EXPECT_TRUE(WindowIndexed(window->GetID()));
}

// Every listing kind deletes what it removes, with the cascade its element kind calls for.
TEST_F(ObjectLists, EachKindRemovesThroughItsStoreDeletion) {
    IStory::IDataStory* story = store->CreateStory();
    IStory::IDataChannel* channel = store->CreateChannel();
    IStory::IDataTimeWindow* window = store->CreateTimeWindow();
    // All three ids are saved first, since the one removal below destroys all three objects.
    const GUID storyId = story->GetID();
    const GUID channelId = channel->GetID();
    const GUID windowId = window->GetID();
    channel->InsertTimeWindow(0, window);
    story->InsertChannel(0, channel);
    IStory::IDataStoryBook* book = store->GetStoryBook();
    ASSERT_TRUE(book->InsertStory(0, story));
    EXPECT_FALSE(book->RemoveStory(1));
    // The cascade runs from story to channel to window, so each of the three indices loses its
    // entry.
    EXPECT_TRUE(book->RemoveStory(0));
    EXPECT_FALSE(StoryIndexed(storyId));
    EXPECT_FALSE(ChannelIndexed(channelId));
    EXPECT_FALSE(WindowIndexed(windowId));

    IStory::IDataCaptionsStream* stream = store->CreateCaptionsStream();
    IStory::IDataCaptions* captions = store->CreateCaptions();
    const GUID captionsId = captions->GetID();
    stream->InsertCaptions(0, captions);
    EXPECT_TRUE(stream->RemoveCaptions(0));
    EXPECT_FALSE(CaptionsIndexed(captionsId));
    // Deletion goes downwards only: the parent that listed the captions stays indexed.
    EXPECT_TRUE(StreamIndexed(stream->GetID()));

    IStory::IDataStory* other = store->CreateStory();
    IStory::IDataChannel* listed = store->CreateChannel();
    const GUID listedId = listed->GetID();
    other->InsertChannel(0, listed);
    EXPECT_TRUE(other->RemoveAllChannels());
    EXPECT_FALSE(ChannelIndexed(listedId));
}

TEST_F(ObjectLists, TwoBookCallsGiveTheSameBook) {
    EXPECT_EQ(store->GetStoryBook(), store->GetStoryBook());
    // Needed as well, since two null results would pass the equality check.
    EXPECT_NE(store->GetStoryBook(), nullptr);
}

} // namespace
} // namespace TAVRO::Test
