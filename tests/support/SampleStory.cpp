/*
 * Fills a store with two camera paths, a captions stream and two stories whose time windows point
 * at the first path. One Tagger passes through the whole build and numbers the objects in the
 * order it meets them, so adding, dropping or moving a tag call renames everything after it. The
 * paths must come first, because the windows need an ID from them.
 */
#include "support/SampleStory.h"

#include <TAVRO/APP/StoryRecords.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <cstdint>
#include <string>

namespace TAVRO::Test {

using namespace APP::System;

namespace {

ExtensionItem Item(uint32_t data1, uint8_t last, int32_t version, size_t blockSize) {
    ExtensionItem item;
    item.id = GUID{data1, 0, 0, {0, 0, 0, 0, 0, 0, 0, last}};
    item.text1 = "text of " + Platform::GuidToString(item.id);
    item.version = version;
    // Size 0 adds no block at all, rather than an empty one.
    if (blockSize > 0) {
        item.blocks.emplace_back(blockSize, uint8_t{9});
    }
    return item;
}

// Names each object it is given ("name 1", "name 2", ...) and gives it `items` extension items.
class Tagger {
public:
    void operator()(IObject* object, int items) {
        object->SetName("name " + std::to_string(++count_));
        // Counts down, so with two items the one ending in 2 is set before the one ending in 1;
        // version and block size follow the same number.
        for (int i = items; i > 0; --i) {
            ExtensionItem item =
                Item(1000 + count_, static_cast<uint8_t>(i), i, static_cast<size_t>(i));
            // Each child has the same id, so child ids repeat across parents.
            item.children.push_back(Item(7, 0, 1, 0));
            object->GetExtention()->SetItem(item);
        }
    }

private:
    uint32_t count_ = 0;
};

IStory::IDataCaptions* MakeCaptions(IStory& store, Tagger& tag, int c) {
    IStory::IDataCaptions* captions = store.CreateCaptions();
    tag(captions, c);
    captions->SetValueA(1.5 + c);
    captions->SetValueB(-2.5);
    // The cast is required: braces reject narrowing a computed int to a byte.
    captions->SetRawWord({1, 2, 3, static_cast<uint8_t>(4 + c)});
    CaptionEntry entry;
    entry.Origin = {1, 2, 3};
    entry.AxisX = {0, 1, 0};
    entry.AxisZ = {1, 0, 0};
    // In UTF-8 the text for c = 0 is 8 bytes but 4 characters.
    entry.Text = "标题 " + std::to_string(c);
    entry.Number1 = 14.0;
    entry.Number2 = 2.0;
    entry.Scratch = 77;
    entry.RawWord = {9, 8, 7, 6};
    entry.Number3 = 3.25;
    entry.Mode = 2;
    entry.Flag = true;
    captions->InsertEntry(0, entry);
    captions->InsertEntry(1, CaptionEntry{});
    return captions;
}

} // namespace

void FillSampleStory(IStory& store) {
    Tagger tag;
    GUID firstPath{};
    for (int p = 0; p < 2; ++p) {
        IStory::IDataCameraPath* path = store.CreateCameraPath();
        tag(path, 2);
        if (p == 0) {
            firstPath = path->GetID();
        }
        for (int i = 0; i < 3; ++i) {
            IStory::IDataCameraPathPoint* point = store.CreateCameraPathPoint();
            tag(point, i == 0 ? 1 : 0);
            // Path 0 gets times 0, 0.5 and 1; path 1 gets 1, 1.5 and 2.
            point->SetTime(0.5 * i + p);
            CameraState camera;
            camera.Position = {1.0 + i, 2.0, 3.0};
            camera.Target = {4.0, 5.0 + p, 6.0};
            camera.FieldOfView = 0.25 * (i + 1);
            // Only the middle point enables Up, yet all three carry the vector, so flag and vector
            // have to be kept separately.
            camera.UpEnabled = (i % 2) == 1;
            camera.Up = {0.0, 1.0, 0.0};
            point->SetCamera(camera);
            path->InsertPoint(path->GetPointCount(), point);
        }
    }
    IStory::IDataCaptionsStream* stream = store.CreateCaptionsStream();
    tag(stream, 1);
    for (int c = 0; c < 2; ++c) {
        stream->InsertCaptions(stream->GetCaptionsCount(), MakeCaptions(store, tag, c));
    }
    for (int s = 0; s < 2; ++s) {
        IStory::IDataStory* story = store.CreateStory();
        tag(story, 1);
        IStory::IDataChannel* channel = store.CreateChannel();
        tag(channel, 1);
        channel->SetKind(kCameraChannelKind);
        channel->SetFlag(true);
        IStory::IDataTimeWindow* window = store.CreateTimeWindow();
        tag(window, 1);
        window->SetTargetID(firstPath);
        window->SetStartTime(10.0 * s);
        // Five different numbers, so two swapped fields would show.
        window->SetValue2(2);
        window->SetValue3(3);
        window->SetValue4(4);
        window->SetValue5(5);
        window->SetValue6(6);
        channel->InsertTimeWindow(0, window);
        story->InsertChannel(0, channel);
        // Index 0 each time puts the second story, starting at 10, ahead of the first, starting at
        // 0.
        store.GetStoryBook()->InsertStory(0, story);
    }
    store.GetStoryBook()->SetName("the book");
    tag(store.GetStoryBook(), 2);
}

} // namespace TAVRO::Test
