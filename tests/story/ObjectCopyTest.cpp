/*
 * Checks CopyFrom on the objects of the story store: paths, stories, channels, caption streams and
 * their children. A copy takes over name, values and extension items but keeps its own id, and the
 * children it lists are new objects with new ids that the store indexes. Children the target
 * listed before are removed first, which is why copying an object onto itself needs care. Null
 * sources and sources of another implementation are refused with the target left as it was.
 */
#include "ForeignObjects.h"
#include "StoreFixture.h"

#include <gtest/gtest.h>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::System::CameraState;
using TAVRO::APP::System::CaptionEntry;
using TAVRO::APP::System::ExtensionItem;

// Both the id and the block depend on d1, so a tag found under its id can also be checked for its
// contents.
ExtensionItem Tag(uint32_t d1) {
    ExtensionItem item;
    item.id = GUID{d1, 0, 0, {1}};
    item.text1 = "tag";
    item.blocks = {{static_cast<uint8_t>(d1)}};
    return item;
}

// Finding the id is not enough: the whole item must equal a freshly made tag. The comparison runs
// only when the item was found.
bool HasTag(TAVRO::APP::System::IObject* object, uint32_t d1) {
    ExtensionItem out;
    return object->GetExtention()->GetItem(Tag(d1).id, &out) && out == Tag(d1);
}

class ObjectCopies : public StoreTest {
protected:
    // Time and x vary per point so that copies can be matched with their sources. The name uses
    // the whole part of the time: 7 gives "p7".
    IStory::IDataCameraPathPoint* MakePoint(double time, double x) {
        IStory::IDataCameraPathPoint* point = store->CreateCameraPathPoint();
        point->SetTime(time);
        CameraState camera;
        camera.Position = {x, 0, 0};
        camera.UpEnabled = true;
        point->SetCamera(camera);
        point->SetName("p" + std::to_string(static_cast<int>(time)));
        return point;
    }

    // Point i has time i and x = 10 * i, so point 2 of a path stands at x = 20. Tag 1 sits on the
    // path itself, not on its points.
    IStory::IDataCameraPath* MakePath(int points) {
        IStory::IDataCameraPath* path = store->CreateCameraPath();
        path->SetName("path");
        path->GetExtention()->SetItem(Tag(1));
        for (int i = 0; i < points; ++i) {
            path->InsertPoint(static_cast<uint32_t>(i), MakePoint(i, 10.0 * i));
        }
        return path;
    }
};

TEST_F(ObjectCopies, CameraPathCopyMakesNewPointsWithTheSameData) {
    IStory::IDataCameraPath* source = MakePath(3);
    IStory::IDataCameraPath* copy = store->CreateCameraPath();
    IStory::IDataCameraPathPoint* old = store->CreateCameraPathPoint();
    const GUID oldId = old->GetID();
    // This point belongs to the target before the copy, so the test can see it leave the store.
    copy->InsertPoint(0, old);
    const GUID copyId = copy->GetID();

    ASSERT_TRUE(copy->CopyFrom(source));
    EXPECT_EQ(copy->GetID(), copyId);
    EXPECT_EQ(copy->GetName(), "path");
    EXPECT_TRUE(HasTag(copy, 1));
    EXPECT_FALSE(PointIndexed(oldId)); // the copy first removed its own points
    ASSERT_EQ(copy->GetPointCount(), 3);
    for (uint32_t i = 0; i < 3; ++i) {
        IStory::IDataCameraPathPoint* mine = nullptr;
        IStory::IDataCameraPathPoint* theirs = nullptr;
        copy->GetPoint(i, &mine);
        source->GetPoint(i, &theirs);
        EXPECT_NE(mine, theirs);
        // Children get ids of their own because the store looks them up by id and the source's
        // points are still in it.
        EXPECT_NE(mine->GetID(), theirs->GetID());
        EXPECT_TRUE(PointIndexed(mine->GetID()));
        EXPECT_EQ(mine->GetName(), theirs->GetName());
        EXPECT_EQ(mine->GetTime(), theirs->GetTime());
        EXPECT_EQ(mine->GetCamera(), theirs->GetCamera());
    }
}

TEST_F(ObjectCopies, StoryCopyCopiesChannelsWithKindFlagAndWindows) {
    IStory::IDataStory* source = store->CreateStory();
    IStory::IDataChannel* channel = store->CreateChannel();
    IStory::IDataTimeWindow* window = store->CreateTimeWindow();
    // This id names no object in the test. A window's target is copied as a plain value, so the
    // copied window refers to the same target as its source.
    const GUID target{77, 1, 2, {3}};
    window->SetTargetID(target);
    window->SetStartTime(4);
    window->SetValue6(6);
    window->SetName("w");
    window->GetExtention()->SetItem(Tag(3));
    channel->SetKind(TAVRO::APP::System::kCameraChannelKind);
    channel->SetFlag(true);
    channel->SetName("c");
    channel->InsertTimeWindow(0, window);
    source->InsertChannel(0, channel);
    source->SetName("s");

    IStory::IDataStory* copy = store->CreateStory();
    ASSERT_TRUE(copy->CopyFrom(source));
    EXPECT_EQ(copy->GetName(), "s");
    IStory::IDataChannel* copiedChannel = nullptr;
    ASSERT_TRUE(copy->GetChannel(0, &copiedChannel));
    EXPECT_NE(copiedChannel, channel);
    EXPECT_TRUE(ChannelIndexed(copiedChannel->GetID()));
    // Comparing with the number 1 also fixes the value of kCameraChannelKind, which was set on the
    // source.
    EXPECT_EQ(copiedChannel->GetKind(), 1);
    EXPECT_TRUE(copiedChannel->GetFlag());
    EXPECT_EQ(copiedChannel->GetName(), "c");
    IStory::IDataTimeWindow* copiedWindow = nullptr;
    ASSERT_TRUE(copiedChannel->GetTimeWindow(0, &copiedWindow));
    EXPECT_NE(copiedWindow->GetID(), window->GetID());
    EXPECT_EQ(copiedWindow->GetTargetID(), target);
    EXPECT_EQ(copiedWindow->GetStartTime(), 4.0);
    EXPECT_EQ(copiedWindow->GetValue6(), 6.0);
    EXPECT_EQ(copiedWindow->GetName(), "w");
    // The extension items travel with the grandchildren too: the window is two levels below the
    // copied story.
    EXPECT_TRUE(HasTag(copiedWindow, 3));
}

TEST_F(ObjectCopies, StreamCopyCopiesCaptionsWithTheirEntries) {
    IStory::IDataCaptionsStream* source = store->CreateCaptionsStream();
    IStory::IDataCaptions* captions = store->CreateCaptions();
    CaptionEntry entry;
    entry.Text = "title";
    entry.Scratch = 5;
    captions->InsertEntry(0, entry);
    captions->SetValueA(1);
    captions->SetValueB(2);
    captions->SetRawWord({1, 2, 3, 4});
    source->InsertCaptions(0, captions);

    IStory::IDataCaptionsStream* copy = store->CreateCaptionsStream();
    ASSERT_TRUE(copy->CopyFrom(source));
    IStory::IDataCaptions* copied = nullptr;
    ASSERT_TRUE(copy->GetCaptions(0, &copied));
    // The stream copy makes new captions; their entries are compared by value below.
    EXPECT_NE(copied, captions);
    EXPECT_EQ(copied->GetValueA(), 1.0);
    EXPECT_EQ(copied->GetValueB(), 2.0);
    EXPECT_EQ(copied->GetRawWord(), captions->GetRawWord());
    CaptionEntry out;
    ASSERT_TRUE(copied->GetEntry(0, &out));
    EXPECT_EQ(out, entry); // Scratch too: copies keep it, only saving drops it
}

// A child whose copy fails (here: a foreign point in the source) stays in the store, unlisted;
// the rest of the copy goes on.
TEST_F(ObjectCopies, FailedChildCopyLeavesTheChildUnlistedAndGoesOn) {
    IStory::IDataCameraPath* source = MakePath(1);
    TAVRO::Test::ForeignPoint foreign(GUID{5, 5, 5, {}});
    // The foreign point goes in front, so the source lists it first and the store's own point
    // second. The copy has to get past the failure to reach the good child.
    source->InsertPoint(0, &foreign);
    // Counted after the source is complete, so the difference below comes from the copy alone.
    const size_t pointsBefore = store->PointIndex().Size();

    IStory::IDataCameraPath* copy = store->CreateCameraPath();
    EXPECT_TRUE(copy->CopyFrom(source));
    // Only the child whose copy succeeded is listed, and the copy as a whole still reports
    // success.
    EXPECT_EQ(copy->GetPointCount(), 1);
    // Two new points for one listed: a child is created before its data is copied, and the failed
    // one is not deleted again.
    EXPECT_EQ(store->PointIndex().Size(), pointsBefore + 2);
    // The foreign point is a local that dies before the fixture's store does, so it is unlisted
    // here to leave no dangling pointer in the path.
    source->RemovePoint(0);
}

// Copying a listing object onto itself keeps its children (emptying the list first would delete
// the very children to be copied).
TEST_F(ObjectCopies, SelfCopyChangesNothing) {
    IStory::IDataCameraPath* path = MakePath(2);
    IStory::IDataCameraPathPoint* first = nullptr;
    path->GetPoint(0, &first);
    EXPECT_TRUE(path->CopyFrom(path));
    ASSERT_EQ(path->GetPointCount(), 2);
    IStory::IDataCameraPathPoint* still = nullptr;
    path->GetPoint(0, &still);
    // The very same object must still be listed, not an equal one made anew.
    EXPECT_EQ(still, first);
    EXPECT_TRUE(PointIndexed(first->GetID()));

    // The other listing types follow the same rule, each with one child that must survive.
    IStory::IDataStory* story = store->CreateStory();
    story->InsertChannel(0, store->CreateChannel());
    EXPECT_TRUE(story->CopyFrom(story));
    EXPECT_EQ(story->GetChannelCount(), 1);

    IStory::IDataChannel* channel = store->CreateChannel();
    channel->InsertTimeWindow(0, store->CreateTimeWindow());
    EXPECT_TRUE(channel->CopyFrom(channel));
    EXPECT_EQ(channel->GetTimeWindowCount(), 1);

    IStory::IDataCaptionsStream* stream = store->CreateCaptionsStream();
    stream->InsertCaptions(0, store->CreateCaptions());
    EXPECT_TRUE(stream->CopyFrom(stream));
    EXPECT_EQ(stream->GetCaptionsCount(), 1);
}

// A source of another implementation cannot be read: the copy is refused before anything
// changes.
TEST_F(ObjectCopies, SourcesOfAnotherImplementationAreRefused) {
    IStory::IDataCameraPath* path = MakePath(2);
    TAVRO::Test::ForeignPath foreignPath(GUID{1, 1, 1, {}});
    EXPECT_FALSE(path->CopyFrom(&foreignPath));
    // Both points are still there, so the refusal came before the target emptied its own list.
    EXPECT_EQ(path->GetPointCount(), 2);
    EXPECT_EQ(path->GetName(), "path");

    // Leaf objects refuse foreign sources as well, and the point keeps its time.
    IStory::IDataCameraPathPoint* point = MakePoint(3, 1);
    TAVRO::Test::ForeignPoint foreignPoint(GUID{2, 2, 2, {}});
    EXPECT_FALSE(point->CopyFrom(&foreignPoint));
    EXPECT_EQ(point->GetTime(), 3.0);

    IStory::IDataCaptions* captions = store->CreateCaptions();
    TAVRO::Test::ForeignCaptions foreignCaptions(GUID{3, 3, 3, {}});
    EXPECT_FALSE(captions->CopyFrom(&foreignCaptions));
}

TEST_F(ObjectCopies, NullSourcesAndTheBookAreRefused) {
    EXPECT_FALSE(store->CreateCameraPath()->CopyFrom(nullptr));
    EXPECT_FALSE(store->CreateStory()->CopyFrom(nullptr));
    EXPECT_FALSE(store->CreateChannel()->CopyFrom(nullptr));
    EXPECT_FALSE(store->CreateCaptionsStream()->CopyFrom(nullptr));
    EXPECT_FALSE(store->CreateCaptions()->CopyFrom(nullptr));
    EXPECT_FALSE(store->CreateTimeWindow()->CopyFrom(nullptr));
    EXPECT_FALSE(store->CreateCameraPathPoint()->CopyFrom(nullptr));
    IStory::IDataStoryBook* book = store->GetStoryBook();
    // The book refuses even itself, whereas the other objects accept a copy from themselves as a
    // success.
    EXPECT_FALSE(book->CopyFrom(book));
    EXPECT_FALSE(book->CopyFrom(nullptr));
}

TEST_F(ObjectCopies, LeafCopiesTakeEverythingButTheId) {
    IStory::IDataCameraPathPoint* source = MakePoint(7, 3);
    source->GetExtention()->SetItem(Tag(9));
    IStory::IDataCameraPathPoint* copy = store->CreateCameraPathPoint();
    // The target's own tag shows that extension items are replaced rather than merged: after the
    // copy tag 9 is there and tag 8 is gone.
    copy->GetExtention()->SetItem(Tag(8));
    const GUID id = copy->GetID();
    ASSERT_TRUE(copy->CopyFrom(source));
    // The id stays because the store finds the object by it.
    EXPECT_EQ(copy->GetID(), id);
    EXPECT_EQ(copy->GetName(), "p7");
    EXPECT_EQ(copy->GetTime(), 7.0);
    EXPECT_EQ(copy->GetCamera(), source->GetCamera());
    EXPECT_TRUE(HasTag(copy, 9));
    EXPECT_FALSE(HasTag(copy, 8));
    // For a leaf, too, copying onto itself succeeds and keeps its values.
    EXPECT_TRUE(copy->CopyFrom(copy));
    EXPECT_EQ(copy->GetTime(), 7.0);
}

} // namespace
} // namespace TAVRO::Test
