/*
 * Tests the store's bookkeeping: which objects its per-kind indices hold, and how creating,
 * deleting, finding and loading change that. A created object is indexed under its own id, and a
 * delete is refused unless the index holds that very pointer. If a cascade fails, the object stays
 * alive but is out of its index, so it cannot be deleted through the store again. Loaded objects
 * take another route: MakeUnindexed, then SetID, then InsertLoaded, or Discard if they are never
 * inserted. Because unlisted objects outlive DeleteAll in the shared store, tests that make them
 * delete them by hand or ask by id instead of by total count.
 */
#include "ForeignObjects.h"
#include "StoreFixture.h"

#include "story/DataCameraPathImp.h"
#include "story/DataStoryImp.h"

#include <gtest/gtest.h>

namespace TAVRO::Test {
namespace {

using StoryStore = StoreTest;

TEST_F(StoryStore, CreatedObjectsAreIndexedUnderTheirIds) {
    IStory::IDataCameraPathPoint* point = store->CreateCameraPathPoint();
    IStory::IDataCameraPath* path = store->CreateCameraPath();
    IStory::IDataCaptions* captions = store->CreateCaptions();
    IStory::IDataCaptionsStream* stream = store->CreateCaptionsStream();
    IStory::IDataTimeWindow* window = store->CreateTimeWindow();
    IStory::IDataChannel* channel = store->CreateChannel();
    IStory::IDataStory* story = store->CreateStory();
    // Find returns the pointer itself, so this asks for more than Contains would: the entry has to
    // lead to this object, not just exist.
    EXPECT_EQ(store->PointIndex().Find(point->GetID()), point);
    EXPECT_EQ(store->PathIndex().Find(path->GetID()), path);
    EXPECT_EQ(store->CaptionsIndex().Find(captions->GetID()), captions);
    EXPECT_EQ(store->StreamIndex().Find(stream->GetID()), stream);
    EXPECT_EQ(store->WindowIndex().Find(window->GetID()), window);
    EXPECT_EQ(store->ChannelIndex().Find(channel->GetID()), channel);
    EXPECT_EQ(store->StoryIndex().Find(story->GetID()), story);
}

TEST_F(StoryStore, OnlyTheEmptySampleKindIsKnown) {
    // The size is compared with its own earlier value, so the test does not depend on what the
    // index held before.
    const size_t before = store->SampleIndex().Size();
    IStory::ICameraPathSample* sample = store->CreateCameraPathSample("");
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->GetDuration(), 0.0);
    EXPECT_EQ(store->SampleIndex().Find(sample->GetID()), sample);
    EXPECT_EQ(store->CreateCameraPathSample("linear"), nullptr);
    EXPECT_EQ(store->CreateCameraPathSample(" "), nullptr);
    // Three Create calls raise the size by just 1: a refused name gives null and leaves no entry
    // behind.
    EXPECT_EQ(store->SampleIndex().Size(), before + 1);
    EXPECT_TRUE(store->DeleteCameraPathSample(sample));
    EXPECT_EQ(store->SampleIndex().Size(), before);
}

// The second delete of an object is refused without touching the destroyed object.
TEST_F(StoryStore, DeletingTwiceFailsTheSecondTime) {
    IStory::IDataCameraPath* path = store->CreateCameraPath();
    IStory::IDataStory* story = store->CreateStory();
    IStory::IDataCameraPathPoint* point = store->CreateCameraPathPoint();
    IStory::ICameraPathSample* sample = store->CreateCameraPathSample("");
    EXPECT_TRUE(store->DeleteCameraPath(path, true));
    // The pointer dangles by now, so the store must not read an id through it and can go only by
    // the pointer's value.
    EXPECT_FALSE(store->DeleteCameraPath(path, true));
    EXPECT_TRUE(store->DeleteStory(story, false));
    EXPECT_FALSE(store->DeleteStory(story, false));
    EXPECT_TRUE(store->DeleteCameraPathPoint(point, false));
    EXPECT_FALSE(store->DeleteCameraPathPoint(point, false));
    EXPECT_TRUE(store->DeleteCameraPathSample(sample));
    EXPECT_FALSE(store->DeleteCameraPathSample(sample));
}

TEST_F(StoryStore, NullPointersAreRefused) {
    EXPECT_FALSE(store->DeleteCameraPathPoint(nullptr, true));
    EXPECT_FALSE(store->DeleteCameraPath(nullptr, true));
    EXPECT_FALSE(store->DeleteCaptions(nullptr, true));
    EXPECT_FALSE(store->DeleteCaptionsStream(nullptr, true));
    EXPECT_FALSE(store->DeleteTimeWindow(nullptr));
    EXPECT_FALSE(store->DeleteChannel(nullptr, true));
    EXPECT_FALSE(store->DeleteStory(nullptr, true));
    EXPECT_FALSE(store->DeleteCameraPathSample(nullptr));
    // The null here is the output pointer: the call has to report false instead of writing through
    // it.
    EXPECT_FALSE(store->FindObject(GUID{}, nullptr));
}

TEST_F(StoryStore, CascadeDecidesWhetherThePointsGoWithThePath) {
    for (bool cascade : {false, true}) {
        IStory::IDataCameraPath* path = store->CreateCameraPath();
        IStory::IDataCameraPathPoint* a = store->CreateCameraPathPoint();
        IStory::IDataCameraPathPoint* b = store->CreateCameraPathPoint();
        // Copied out before the delete, since with cascade the points are destroyed along with the
        // path and can no longer be asked for their ids.
        const GUID ids[] = {a->GetID(), b->GetID()};
        path->InsertPoint(0, a);
        path->InsertPoint(1, b);
        const GUID pathId = path->GetID();
        EXPECT_TRUE(store->DeleteCameraPath(path, cascade));
        EXPECT_FALSE(PathIndexed(pathId));
        for (const GUID& id : ids) {
            // Without cascade the expected value is true, as the points stay indexed; with cascade
            // it is false.
            EXPECT_EQ(PointIndexed(id), !cascade) << "cascade " << cascade;
        }
        // Points left behind are listed by nothing, so DeleteAll would not remove them. That these
        // deletes succeed also shows that the points are still live objects of the store.
        if (!cascade) {
            EXPECT_TRUE(store->DeleteCameraPathPoint(a, false));
            EXPECT_TRUE(store->DeleteCameraPathPoint(b, false));
        }
    }
}

TEST_F(StoryStore, StoryCascadeTakesChannelsAndTheirWindows) {
    IStory::IDataStory* story = store->CreateStory();
    IStory::IDataChannel* channel = store->CreateChannel();
    IStory::IDataTimeWindow* window = store->CreateTimeWindow();
    const GUID channelId = channel->GetID();
    const GUID windowId = window->GetID();
    // Builds two levels, story to channel to window. The window is not listed by the story itself,
    // so it goes only if the cascade carries on from the channel.
    channel->InsertTimeWindow(0, window);
    story->InsertChannel(0, channel);
    EXPECT_TRUE(store->DeleteStory(story, true));
    EXPECT_FALSE(ChannelIndexed(channelId));
    EXPECT_FALSE(WindowIndexed(windowId));

    // The same rule for a stream and its captions, which are outside the story's chain and have
    // their own cascade.
    IStory::IDataCaptionsStream* stream = store->CreateCaptionsStream();
    IStory::IDataCaptions* captions = store->CreateCaptions();
    const GUID captionsId = captions->GetID();
    stream->InsertCaptions(0, captions);
    EXPECT_TRUE(store->DeleteCaptionsStream(stream, true));
    EXPECT_FALSE(CaptionsIndexed(captionsId));
}

// A failed cascade leaves the object out of its index, not destroyed, and reports false.
TEST_F(StoryStore, FailedCascadeUnindexesAndFails) {
    IStory::IDataCameraPath* path = store->CreateCameraPath();
    TAVRO::Test::ForeignPoint foreign(GUID{3, 3, 3, {}});
    // The store did not make this point and has it in no index, so it refuses to delete it, and
    // that makes the path's cascade fail.
    path->InsertPoint(0, &foreign);
    const GUID pathId = path->GetID();
    EXPECT_FALSE(store->DeleteCameraPath(path, true));
    EXPECT_FALSE(PathIndexed(pathId));
    EXPECT_EQ(path->GetPointCount(), 0); // still a live object, its list emptied
    // Refused although the path is alive and its list is now empty: the path is no longer in the
    // index, and that is what a delete checks.
    EXPECT_FALSE(store->DeleteCameraPath(path, true));
}

TEST_F(StoryStore, PointerNotTheOneIndexedUnderItsIdIsRefused) {
    IStory::IDataCameraPath* path = store->CreateCameraPath();
    IStory::IDataCameraPathPoint* point = store->CreateCameraPathPoint();
    path->InsertPoint(0, point);
    // Answers with the id of an indexed path but lies at another address, so a lookup by id finds
    // a different object from the one passed in.
    TAVRO::Test::ForeignPath impostor(path->GetID());
    EXPECT_FALSE(store->DeleteCameraPath(&impostor, true));
    EXPECT_EQ(store->PathIndex().Find(path->GetID()), path);
    // The delete asked for a cascade, so the refusal has to come before any child is touched: the
    // point is still listed and still indexed.
    EXPECT_EQ(path->GetPointCount(), 1);
    EXPECT_TRUE(PointIndexed(point->GetID()));

    // One of ours, but indexed under another id than the one it answers now.
    auto* unindexed = store->MakeUnindexed<CStoryImp::CDataCameraPathImp>();
    // MakeUnindexed entered this object in no index. With the borrowed id, a lookup leads to path
    // instead of to it.
    unindexed->SetID(path->GetID());
    EXPECT_FALSE(store->DeleteCameraPath(unindexed, true));
    EXPECT_EQ(store->PathIndex().Find(path->GetID()), path);
    // DeleteCameraPath does not accept the object, so Discard is the way to give it back.
    store->Discard(unindexed);
}

TEST_F(StoryStore, FindObjectSearchesPathsThenStreamsThenStories) {
    IStory::IDataCameraPath* path = store->CreateCameraPath();
    IStory::IDataCaptionsStream* stream = store->CreateCaptionsStream();
    IStory::IDataStory* story = store->CreateStory();
    IObject* out = nullptr;
    ASSERT_TRUE(store->FindObject(path->GetID(), &out));
    EXPECT_EQ(out, static_cast<IObject*>(path));
    ASSERT_TRUE(store->FindObject(stream->GetID(), &out));
    EXPECT_EQ(out, static_cast<IObject*>(stream));
    ASSERT_TRUE(store->FindObject(story->GetID(), &out));
    EXPECT_EQ(out, static_cast<IObject*>(story));

    // Kinds that nothing refers to by id are never found.
    const std::vector<IObject*> unfindable = {
        store->CreateCameraPathPoint(),    store->CreateCaptions(),
        store->CreateTimeWindow(),         store->CreateChannel(),
        store->CreateCameraPathSample(""), store->GetStoryBook()};
    for (IObject* object : unfindable) {
        // Set to a non-null pointer before each call, so that the null checked below must have
        // been written by the failing FindObject.
        out = object;
        EXPECT_FALSE(store->FindObject(object->GetID(), &out)) << object->GetTypeName();
        EXPECT_EQ(out, nullptr);
    }

    // A story loaded under the id of the stream: the stream is found first.
    auto* twin = store->MakeUnindexed<CStoryImp::CDataStoryImp>();
    // Each kind has its own index, so an id has to be unique only within its kind. The story index
    // does not hold this id yet, and the insert is accepted.
    twin->SetID(stream->GetID());
    ASSERT_TRUE(store->InsertLoaded(twin));
    ASSERT_TRUE(store->FindObject(stream->GetID(), &out));
    EXPECT_EQ(out, static_cast<IObject*>(stream));
    // The twin is listed in no book, so DeleteAll would leave it indexed under the borrowed id for
    // later tests.
    EXPECT_TRUE(store->DeleteStory(twin, true));
}

TEST_F(StoryStore, NullIdIsFoundOnlyWhenSomethingIsIndexedUnderIt) {
    IObject* out = nullptr;
    // The null id gets no special treatment: the lookup fails here just because no entry has it.
    EXPECT_FALSE(store->FindObject(TAVRO::Platform::kNullGuid, &out));
    auto* story = store->MakeUnindexed<CStoryImp::CDataStoryImp>();
    story->SetID(TAVRO::Platform::kNullGuid);
    ASSERT_TRUE(store->InsertLoaded(story));
    EXPECT_TRUE(store->FindObject(TAVRO::Platform::kNullGuid, &out));
    EXPECT_EQ(out, static_cast<IObject*>(story));
    // Needed for the first check of this test as well: the story is unlisted and would survive
    // DeleteAll, and the null id would then be found if the test ran again in the same process.
    EXPECT_TRUE(store->DeleteStory(story, true));
}

TEST_F(StoryStore, LoadedObjectsAreRefusedUnderAnIndexedId) {
    IStory::IDataCameraPath* path = store->CreateCameraPath();
    auto* loaded = store->MakeUnindexed<CStoryImp::CDataCameraPathImp>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(PathIndexed(loaded->GetID()));
    loaded->SetID(path->GetID());
    // A refused insert leaves the object with the caller, who may change its id and try again, as
    // happens below with the same pointer.
    EXPECT_FALSE(store->InsertLoaded(loaded));
    // The earlier entry wins: the refused object does not replace it.
    EXPECT_EQ(store->PathIndex().Find(path->GetID()), path);
    loaded->SetID(GUID{42, 0, 0, {}});
    EXPECT_TRUE(store->InsertLoaded(loaded));
    // The type has to be spelled out because the compiler cannot deduce it from nullptr.
    EXPECT_TRUE(store->InsertLoaded<CStoryImp::CDataCameraPathImp>(nullptr) == false);
    // Once inserted, a loaded path is deleted like a created one.
    EXPECT_TRUE(store->DeleteCameraPath(loaded, true));
}

TEST_F(StoryStore, DeleteAllEmptiesTheBookPathsStreamsAndSamples) {
    IStory::IDataStoryBook* book = store->GetStoryBook();
    book->SetName("book");
    // The book is emptied but not replaced, so its address, id and name are all compared with what
    // they were before.
    const GUID bookId = book->GetID();
    IStory::IDataStory* listed = store->CreateStory();
    IStory::IDataChannel* channel = store->CreateChannel();
    listed->InsertChannel(0, channel);
    book->InsertStory(0, listed);
    IStory::IDataCameraPath* path = store->CreateCameraPath();
    IStory::IDataCameraPathPoint* point = store->CreateCameraPathPoint();
    path->InsertPoint(0, point);
    IStory::IDataCaptionsStream* stream = store->CreateCaptionsStream();
    IStory::ICameraPathSample* sample = store->CreateCameraPathSample("");
    // The ids are copied now because the objects are destroyed by DeleteAll and cannot be asked
    // afterwards.
    const GUID gone[] = {listed->GetID(), channel->GetID(), path->GetID(),
                         point->GetID(),  stream->GetID(),  sample->GetID()};

    // Unlisted objects survive.
    IStory::IDataStory* unlisted = store->CreateStory();
    IStory::IDataCameraPathPoint* loosePoint = store->CreateCameraPathPoint();
    IStory::IDataChannel* looseChannel = store->CreateChannel();

    ASSERT_TRUE(store->DeleteAll());
    EXPECT_EQ(book->GetStoryCount(), 0);
    EXPECT_EQ(store->GetStoryBook(), book);
    EXPECT_EQ(book->GetID(), bookId);
    EXPECT_EQ(book->GetName(), "book");
    // These three indices can be checked by size because DeleteAll empties them completely.
    // Stories, channels and points can have unlisted survivors, so those are asked for by id.
    EXPECT_EQ(store->PathIndex().Size(), 0u);
    EXPECT_EQ(store->StreamIndex().Size(), 0u);
    EXPECT_EQ(store->SampleIndex().Size(), 0u);
    // Entries 0, 1 and 3 are the story, its channel and the path's point. The path, stream and
    // sample at 2, 4 and 5 are covered by the sizes above.
    EXPECT_FALSE(StoryIndexed(gone[0]));
    EXPECT_FALSE(ChannelIndexed(gone[1]));
    EXPECT_FALSE(PointIndexed(gone[3]));
    EXPECT_EQ(store->StoryIndex().Find(unlisted->GetID()), unlisted);
    EXPECT_TRUE(PointIndexed(loosePoint->GetID()));
    EXPECT_TRUE(ChannelIndexed(looseChannel->GetID()));
    // DeleteAll has just passed these three over, and the one in TearDown would do the same, so
    // they are deleted one by one.
    EXPECT_TRUE(store->DeleteStory(unlisted, true));
    EXPECT_TRUE(store->DeleteCameraPathPoint(loosePoint, true));
    EXPECT_TRUE(store->DeleteChannel(looseChannel, true));
}

// What DeleteAll deletes leaves the indices; what it keeps (unlisted objects, a path whose cascade
// failed on a point listed twice) keeps its entry or stays out of the index as before.
TEST_F(StoryStore, DeleteAllUnindexesExactlyWhatItDeletes) {
    IStory::IDataCameraPath* whole = store->CreateCameraPath();
    IStory::IDataCameraPathPoint* first = store->CreateCameraPathPoint();
    IStory::IDataCameraPathPoint* second = store->CreateCameraPathPoint();
    whole->InsertPoint(0, first);
    whole->InsertPoint(1, second);
    IStory::IDataCameraPath* twice = store->CreateCameraPath();
    IStory::IDataCameraPathPoint* repeated = store->CreateCameraPathPoint();
    twice->InsertPoint(0, repeated);
    // The same point sits at index 0 and 1. Deleting it for the first entry succeeds and for the
    // second is refused, so the cascade of this path fails.
    twice->InsertPoint(1, repeated);
    IStory::IDataCameraPathPoint* loose = store->CreateCameraPathPoint();
    // The repeated point belongs here too: its first deletion went through, even though the path
    // that listed it was kept.
    const GUID gonePoints[] = {first->GetID(), second->GetID(), repeated->GetID()};
    const GUID gonePaths[] = {whole->GetID(), twice->GetID()};

    EXPECT_FALSE(store->DeleteAll()); // the second deletion of the repeated point fails
    for (const GUID& id : gonePoints) {
        EXPECT_FALSE(PointIndexed(id));
    }
    for (const GUID& id : gonePaths) {
        EXPECT_FALSE(PathIndexed(id));
    }
    // Listed by no path, so its entry has to survive with the same pointer although other points
    // were taken out of the index around it.
    EXPECT_EQ(store->PointIndex().Find(loose->GetID()), loose);
    EXPECT_FALSE(store->DeleteCameraPath(twice, true)); // out of its index, not destroyed
    EXPECT_EQ(twice->GetPointCount(), 0);

    // The index goes on working: new objects are found, the loose point deletes once.
    IStory::IDataCameraPathPoint* fresh = store->CreateCameraPathPoint();
    EXPECT_EQ(store->PointIndex().Find(fresh->GetID()), fresh);
    EXPECT_TRUE(store->DeleteCameraPathPoint(loose, true));
    EXPECT_FALSE(store->DeleteCameraPathPoint(loose, true));
    EXPECT_TRUE(store->DeleteCameraPathPoint(fresh, true));
    // Succeeds where the first call failed: the path with the repeated point left the index then,
    // so this run does not meet it again.
    EXPECT_TRUE(store->DeleteAll());
}

TEST_F(StoryStore, FailingStreamDeletionStopsBeforeThePaths) {
    IStory::IDataCaptionsStream* broken = store->CreateCaptionsStream();
    TAVRO::Test::ForeignCaptions foreign(GUID{8, 8, 8, {}});
    // Captions the store did not make are in no index, so deleting them is refused and the cascade
    // of this stream fails.
    broken->InsertCaptions(0, &foreign);
    IStory::IDataCaptionsStream* fine = store->CreateCaptionsStream();
    // This stream is destroyed by the call below, so its id is saved. The broken one stays alive,
    // which is why its id can still be read afterwards.
    const GUID fineId = fine->GetID();
    IStory::IDataCameraPath* path = store->CreateCameraPath();

    EXPECT_FALSE(store->DeleteAllPathsAndStreams());
    EXPECT_FALSE(StreamIndexed(fineId)); // every stream was tried
    EXPECT_FALSE(StreamIndexed(broken->GetID()));
    // Streams come before paths, and a failure among the streams ends the call before any path is
    // deleted.
    EXPECT_EQ(store->PathIndex().Find(path->GetID()), path);
    // The second call gets through: the broken stream left its index in the first, so no stream is
    // left to fail and the paths have their turn.
    EXPECT_TRUE(store->DeleteAllPathsAndStreams());
    EXPECT_EQ(store->PathIndex().Size(), 0u);
}

TEST_F(StoryStore, DeleteAllReportsAFailedStoryDeletion) {
    IStory::IDataCameraPath* path = store->CreateCameraPath();
    // A story of ours that is in no index cannot be deleted through the book.
    auto* unindexed = store->MakeUnindexed<CStoryImp::CDataStoryImp>();
    // The book accepts the story; the missing index entry matters only once the store is asked to
    // delete it.
    store->GetStoryBook()->InsertStory(0, unindexed);
    EXPECT_FALSE(store->DeleteAll());
    EXPECT_EQ(store->PathIndex().Find(path->GetID()), path); // stopped before the paths
    // The refused delete did not destroy the story, and being in no index it has to be given back
    // here. The path is left to the DeleteAll in TearDown.
    store->Discard(unindexed);
}

} // namespace
} // namespace TAVRO::Test
