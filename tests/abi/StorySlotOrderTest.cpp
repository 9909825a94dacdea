// The slot order of the story service and of every story data interface.

#include "abi/SlotTableCheck.h"

#include <TAVRO/APP/IDataExtention.h>
#include <TAVRO/APP/IObject.h>
#include <TAVRO/APP/IStory.h>

#include <vector>

namespace TAVRO::Test {
namespace {

using namespace TAVRO::APP::System;

using Book = IStory::IDataStoryBook;
using Story = IStory::IDataStory;
using Channel = IStory::IDataChannel;
using TimeWindow = IStory::IDataTimeWindow;
using CaptionsStream = IStory::IDataCaptionsStream;
using Captions = IStory::IDataCaptions;
using CameraPath = IStory::IDataCameraPath;
using CameraPathPoint = IStory::IDataCameraPathPoint;
using CameraPathSample = IStory::ICameraPathSample;

// Slots 1 to 6, which every data interface takes from IObject, read through `Interface`.
template <typename Interface> std::vector<SlotCase> WithObjectSlots(std::vector<SlotCase> own) {
    // The rows name the operations through the derived interface, so they check where the
    // inherited entries lie in that interface's own table, not just in IObject's. With single
    // inheritance the base's virtual functions come first, which is why own operations start at
    // slot 7. An operation added to IObject would take slot 7 and shift the own operations of
    // every interface checked through this helper.
    std::vector<SlotCase> cases = {
        TAVRO_SLOT(1, Interface, GetID),        TAVRO_SLOT(2, Interface, GetName),
        TAVRO_SLOT(3, Interface, SetName),      TAVRO_SLOT(4, Interface, GetTypeName),
        TAVRO_SLOT(5, Interface, GetExtention), TAVRO_SLOT(6, Interface, QueryExtention),
    };
    // The caller's rows keep their own slot numbers; nothing is renumbered on the way. An empty
    // list adds nothing and leaves the six common rows, so the highest slot is then 6.
    cases.insert(cases.end(), own.begin(), own.end());
    return cases;
}

// The delete operations follow the order of the create operations, but not at a constant distance.
// CreateCameraPathPoint 2 to CreateCaptionsStream 5 have their partners nine slots later, at 11 to
// 14. The three bulk deletes then take 15 to 17, so from CreateTimeWindow 6 on the distance is
// twelve: DeleteTimeWindow is 18 and DeleteCameraPathSample 21.
TEST(StorySlotOrder, IStory) {
    ExpectSlotTable<IStory>({
        TAVRO_SLOT(1, IStory, GetStoryBook),
        TAVRO_SLOT(2, IStory, CreateCameraPathPoint),
        TAVRO_SLOT(3, IStory, CreateCameraPath),
        TAVRO_SLOT(4, IStory, CreateCaptions),
        TAVRO_SLOT(5, IStory, CreateCaptionsStream),
        TAVRO_SLOT(6, IStory, CreateTimeWindow),
        TAVRO_SLOT(7, IStory, CreateChannel),
        TAVRO_SLOT(8, IStory, CreateStory),
        TAVRO_SLOT(9, IStory, CreateCameraPathSample),
        TAVRO_SLOT(10, IStory, FindObject),
        TAVRO_SLOT(11, IStory, DeleteCameraPathPoint),
        TAVRO_SLOT(12, IStory, DeleteCameraPath),
        TAVRO_SLOT(13, IStory, DeleteCaptions),
        TAVRO_SLOT(14, IStory, DeleteCaptionsStream),
        TAVRO_SLOT(15, IStory, DeleteAllCameraPaths),
        TAVRO_SLOT(16, IStory, DeleteAllCaptionsStreams),
        TAVRO_SLOT(17, IStory, DeleteAllPathsAndStreams),
        TAVRO_SLOT(18, IStory, DeleteTimeWindow),
        TAVRO_SLOT(19, IStory, DeleteChannel),
        TAVRO_SLOT(20, IStory, DeleteStory),
        TAVRO_SLOT(21, IStory, DeleteCameraPathSample),
        TAVRO_SLOT(22, IStory, DeleteAll),
    });
}

// With no rows of its own, this case requires the table to end at slot 6. It is the one to look at
// first when the derived interfaces fail together, because a change in IObject shows up in all of
// them.
TEST(StorySlotOrder, IObject) {
    ExpectSlotTable<IObject>(WithObjectSlots<IObject>({}));
}

// The extension does not take the IObject slots, so its own operations start at 1, directly after
// the destructor. Deriving it from IObject would move all five rows and fail the count too.
TEST(StorySlotOrder, IDataExtention) {
    ExpectSlotTable<IDataExtention>({
        TAVRO_SLOT(1, IDataExtention, SetItem),
        TAVRO_SLOT(2, IDataExtention, GetItem),
        TAVRO_SLOT(3, IDataExtention, RemoveItem),
        TAVRO_SLOT(4, IDataExtention, Clear),
        TAVRO_SLOT(5, IDataExtention, CopyFrom),
    });
}

// CopyFrom closes the table at 12, behind the container operations. Its slot differs between the
// data interfaces, for example 17 in the channel and 21 in the time window, so it cannot be called
// through one common index.
TEST(StorySlotOrder, IDataStoryBook) {
    ExpectSlotTable<Book>(WithObjectSlots<Book>({
        TAVRO_SLOT(7, Book, GetStory),
        TAVRO_SLOT(8, Book, GetStoryCount),
        TAVRO_SLOT(9, Book, InsertStory),
        TAVRO_SLOT(10, Book, RemoveStory),
        TAVRO_SLOT(11, Book, RemoveAllStories),
        TAVRO_SLOT(12, Book, CopyFrom),
    }));
}

// The channel operations lie in the same slots, 7 to 11, as the matching story operations of the
// book. An operation added to one of the two interfaces ends that match without failing the
// other's test.
TEST(StorySlotOrder, IDataStory) {
    ExpectSlotTable<Story>(WithObjectSlots<Story>({
        TAVRO_SLOT(7, Story, GetChannel),
        TAVRO_SLOT(8, Story, GetChannelCount),
        TAVRO_SLOT(9, Story, InsertChannel),
        TAVRO_SLOT(10, Story, RemoveChannel),
        TAVRO_SLOT(11, Story, RemoveAllChannels),
        TAVRO_SLOT(12, Story, CopyFrom),
    }));
}

// The two Get/Set pairs push the container operations up by four compared with the story:
// GetTimeWindow is 11 where GetChannel is 7. RemoveAllTimeWindows 15 and DetachAllTimeWindows 16
// are separate entries side by side, so a swap would direct a call for one to the other.
TEST(StorySlotOrder, IDataChannel) {
    ExpectSlotTable<Channel>(WithObjectSlots<Channel>({
        TAVRO_SLOT(7, Channel, GetKind),
        TAVRO_SLOT(8, Channel, SetKind),
        TAVRO_SLOT(9, Channel, GetFlag),
        TAVRO_SLOT(10, Channel, SetFlag),
        TAVRO_SLOT(11, Channel, GetTimeWindow),
        TAVRO_SLOT(12, Channel, GetTimeWindowCount),
        TAVRO_SLOT(13, Channel, InsertTimeWindow),
        TAVRO_SLOT(14, Channel, RemoveTimeWindow),
        TAVRO_SLOT(15, Channel, RemoveAllTimeWindows),
        TAVRO_SLOT(16, Channel, DetachAllTimeWindows),
        TAVRO_SLOT(17, Channel, CopyFrom),
    }));
}

// Getters take the odd slots and setters the even ones. For the numbered values, GetValueN is at
// 2N + 7 and SetValueN at 2N + 8: GetValue2 is 11, SetValue6 is 20. A value pair inserted in the
// middle would break this for all later pairs and move CopyFrom from 21 to 23.
TEST(StorySlotOrder, IDataTimeWindow) {
    ExpectSlotTable<TimeWindow>(WithObjectSlots<TimeWindow>({
        TAVRO_SLOT(7, TimeWindow, GetTargetID),
        TAVRO_SLOT(8, TimeWindow, SetTargetID),
        TAVRO_SLOT(9, TimeWindow, GetStartTime),
        TAVRO_SLOT(10, TimeWindow, SetStartTime),
        TAVRO_SLOT(11, TimeWindow, GetValue2),
        TAVRO_SLOT(12, TimeWindow, SetValue2),
        TAVRO_SLOT(13, TimeWindow, GetValue3),
        TAVRO_SLOT(14, TimeWindow, SetValue3),
        TAVRO_SLOT(15, TimeWindow, GetValue4),
        TAVRO_SLOT(16, TimeWindow, SetValue4),
        TAVRO_SLOT(17, TimeWindow, GetValue5),
        TAVRO_SLOT(18, TimeWindow, SetValue5),
        TAVRO_SLOT(19, TimeWindow, GetValue6),
        TAVRO_SLOT(20, TimeWindow, SetValue6),
        TAVRO_SLOT(21, TimeWindow, CopyFrom),
    }));
}

// The detach operation at 12 is what moves CopyFrom to 13, one slot later than in the book and the
// story, which have no such operation.
TEST(StorySlotOrder, IDataCaptionsStream) {
    ExpectSlotTable<CaptionsStream>(WithObjectSlots<CaptionsStream>({
        TAVRO_SLOT(7, CaptionsStream, GetCaptions),
        TAVRO_SLOT(8, CaptionsStream, GetCaptionsCount),
        TAVRO_SLOT(9, CaptionsStream, InsertCaptions),
        TAVRO_SLOT(10, CaptionsStream, RemoveCaptions),
        TAVRO_SLOT(11, CaptionsStream, RemoveAllCaptions),
        TAVRO_SLOT(12, CaptionsStream, DetachAllCaptions),
        TAVRO_SLOT(13, CaptionsStream, CopyFrom),
    }));
}

// Three Get/Set pairs fill slots 7 to 12 before the entry operations begin at 13. The bulk removal
// is ClearEntries at 17, and no detach entry follows it, so CopyFrom is 18.
TEST(StorySlotOrder, IDataCaptions) {
    ExpectSlotTable<Captions>(WithObjectSlots<Captions>({
        TAVRO_SLOT(7, Captions, GetValueA),
        TAVRO_SLOT(8, Captions, SetValueA),
        TAVRO_SLOT(9, Captions, GetValueB),
        TAVRO_SLOT(10, Captions, SetValueB),
        TAVRO_SLOT(11, Captions, GetRawWord),
        TAVRO_SLOT(12, Captions, SetRawWord),
        TAVRO_SLOT(13, Captions, GetEntry),
        TAVRO_SLOT(14, Captions, GetEntryCount),
        TAVRO_SLOT(15, Captions, InsertEntry),
        TAVRO_SLOT(16, Captions, RemoveEntry),
        TAVRO_SLOT(17, Captions, ClearEntries),
        TAVRO_SLOT(18, Captions, CopyFrom),
    }));
}

// The layout matches the captions stream slot for slot, with points in place of captions: access 7
// and 8, insertion and removal 9 to 11, detach 12, copy 13.
TEST(StorySlotOrder, IDataCameraPath) {
    ExpectSlotTable<CameraPath>(WithObjectSlots<CameraPath>({
        TAVRO_SLOT(7, CameraPath, GetPoint),
        TAVRO_SLOT(8, CameraPath, GetPointCount),
        TAVRO_SLOT(9, CameraPath, InsertPoint),
        TAVRO_SLOT(10, CameraPath, RemovePoint),
        TAVRO_SLOT(11, CameraPath, RemoveAllPoints),
        TAVRO_SLOT(12, CameraPath, DetachAllPoints),
        TAVRO_SLOT(13, CameraPath, CopyFrom),
    }));
}

// Time and camera each take a getter and then a setter, so CopyFrom is 11, the lowest slot it has
// among the interfaces built on IObject.
TEST(StorySlotOrder, IDataCameraPathPoint) {
    ExpectSlotTable<CameraPathPoint>(WithObjectSlots<CameraPathPoint>({
        TAVRO_SLOT(7, CameraPathPoint, GetTime),
        TAVRO_SLOT(8, CameraPathPoint, SetTime),
        TAVRO_SLOT(9, CameraPathPoint, GetCamera),
        TAVRO_SLOT(10, CameraPathPoint, SetCamera),
        TAVRO_SLOT(11, CameraPathPoint, CopyFrom),
    }));
}

// The sample carries the IObject slots too but has no CopyFrom; its table ends with GetDuration at
// 11. That is also the last slot of the path point, so an equal entry count says nothing about
// which of the two tables was checked.
TEST(StorySlotOrder, ICameraPathSample) {
    ExpectSlotTable<CameraPathSample>(WithObjectSlots<CameraPathSample>({
        TAVRO_SLOT(7, CameraPathSample, Build),
        TAVRO_SLOT(8, CameraPathSample, Reset),
        TAVRO_SLOT(9, CameraPathSample, Sample),
        TAVRO_SLOT(10, CameraPathSample, SampleToPoint),
        TAVRO_SLOT(11, CameraPathSample, GetDuration),
    }));
}

} // namespace
} // namespace TAVRO::Test
