// ReadStoryStream: rebuilding the story store from its stream.

#include "services/Services.h"
#include "services/SingleInstance.h"
#include "story/DataCameraPathImp.h"
#include "story/DataCameraPathPointImp.h"
#include "story/DataCaptionsImp.h"
#include "story/DataCaptionsStreamImp.h"
#include "story/DataChannelImp.h"
#include "story/DataExtentionImp.h"
#include "story/DataStoryBookImp.h"
#include "story/DataStoryImp.h"
#include "story/DataTimeWindowImp.h"
#include "story/StoryImp.h"
#include "story/StoryPersistence.h"

#include <TAVRO/APP/IAppHost.h>
#include <TAVRO/TOOLS/CDataBlockFile.h>
#include <TAVRO/TOOLS/CDataBlockReader.h>
#include <TAVRO/TOOLS/IDataStreamRead.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace TAVRO::APP::System {
namespace {

using Tools::CDataBlockFile;
using Tools::CDataBlockReader;
using Tools::IDataStreamRead;
using PointImp = CStoryImp::CDataCameraPathPointImp;
using PathImp = CStoryImp::CDataCameraPathImp;
using CaptionsImp = CStoryImp::CDataCaptionsImp;
using StreamImp = CStoryImp::CDataCaptionsStreamImp;
using WindowImp = CStoryImp::CDataTimeWindowImp;
using ChannelImp = CStoryImp::CDataChannelImp;
using StoryImp = CStoryImp::CDataStoryImp;
using BookImp = CStoryImp::CDataStoryBookImp;

// An object made for loading and not indexed yet; the store destroys it unless released.
template <class Imp> class Unindexed {
public:
    explicit Unindexed(CStoryImp& store) : store_(store), object_(store.MakeUnindexed<Imp>()) {}
    ~Unindexed() {
        if (object_ != nullptr) {
            store_.Discard(object_);
        }
    }
    Unindexed(const Unindexed&) = delete;
    Unindexed& operator=(const Unindexed&) = delete;

    Imp* get() const { return object_; }
    Imp* release() {
        Imp* object = object_;
        object_ = nullptr;
        return object;
    }

private:
    CStoryImp& store_;
    Imp* object_;
};

// A record that was not indexed is dropped whole: the children it had already listed (and
// indexed) are deleted with it, so nothing unreachable stays in the store.
template <class Imp> void DropRecord(Imp& record) {
    if constexpr (std::is_same_v<Imp, PathImp>) {
        record.RemoveAllPoints();
    } else if constexpr (std::is_same_v<Imp, StreamImp>) {
        record.RemoveAllCaptions();
    } else if constexpr (std::is_same_v<Imp, StoryImp>) {
        record.RemoveAllChannels();
    } else if constexpr (std::is_same_v<Imp, ChannelImp>) {
        record.RemoveAllTimeWindows();
    }
}

// The bytes of a point record without a name or extension items: id, name length, time,
// position, target, field of view, up flag, up, extension count.
constexpr size_t kSmallestPointRecord = 16 + 4 + 8 + 24 + 24 + 8 + 1 + 24 + 4;

// Reads the records of a story stream from `Source`: any IDataStreamRead, or a CDataBlockReader,
// whose reads the compiler then inlines.
template <class Source> class StoryStreamReader {
public:
    StoryStreamReader(CStoryImp& store, Source& stream) : store_(store), stream_(stream) {}

    unsigned Position() const { return stream_.GetPosition(); }
    size_t Remaining() const {
        const unsigned length = stream_.Length();
        const unsigned position = stream_.GetPosition();
        return length > position ? length - position : 0;
    }

    bool Count(uint32_t& count) {
        unsigned long value = 0;
        if (!stream_.Read(value)) {
            return false;
        }
        count = static_cast<uint32_t>(value);
        return true;
    }

    bool Path(PathImp& path) {
        uint32_t count = 0;
        if (!path.RemoveAllPoints() || !Id(path) || !Name(path) || !Count(count)) {
            return false;
        }
        // The list grows once; the count comes from the data, so it is believed only as far as
        // the remaining bytes can hold points.
        path.List().Reserve(std::min<size_t>(count, Remaining() / kSmallestPointRecord));
        for (uint32_t i = 0; i < count; ++i) {
            if (!Child<PointImp>(path.List(), [&](PointImp& point) { return Point(point); })) {
                return false;
            }
        }
        return Extension(path);
    }

    bool Stream(StreamImp& captionsStream) {
        uint32_t count = 0;
        if (!captionsStream.RemoveAllCaptions()) {
            return false;
        }
        IgnoredIdAndName(captionsStream);
        if (!Count(count)) {
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            if (!Child<CaptionsImp>(captionsStream.List(),
                                    [&](CaptionsImp& captions) { return Captions(captions); })) {
                return false;
            }
        }
        return Extension(captionsStream);
    }

    bool Story(StoryImp& story) {
        uint32_t count = 0;
        if (!story.RemoveAllChannels()) {
            return false;
        }
        IgnoredIdAndName(story);
        if (!Count(count)) {
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            if (!Child<ChannelImp>(story.List(),
                                   [&](ChannelImp& channel) { return Channel(channel); })) {
                return false;
            }
        }
        return Extension(story);
    }

    bool Book(BookImp& book) {
        uint32_t count = 0;
        if (!book.RemoveAllStories()) {
            return false;
        }
        IgnoredIdAndName(book);
        if (!Count(count)) {
            return false;
        }
        // A story listed twice would be deleted twice by the next DeleteAll.
        std::set<const IStory::IDataStory*> listed;
        for (uint32_t i = 0; i < count; ++i) {
            // The lookup decides about the id read, but a read that finds the stream exhausted
            // ends the record: a story indexed under the null id would otherwise be listed
            // again and again without a byte being read.
            GUID id = TAVRO::Platform::kNullGuid;
            if (!stream_.ReadID(id)) {
                return false;
            }
            IObject* found = nullptr;
            IStory::IDataStory* story = nullptr;
            if (store_.FindObject(id, &found)) {
                story = AsStory(found);
            }
            if (story == nullptr || !listed.insert(story).second ||
                !book.InsertStory(static_cast<uint32_t>(book.GetStoryCount()), story)) {
                return false;
            }
        }
        return Extension(book);
    }

private:
    template <class Object> bool Id(CObjectImp<Object>& object) {
        GUID id{};
        if (!stream_.ReadID(id)) {
            return false;
        }
        object.SetID(id);
        return true;
    }

    // Read into the object's own string, which a failed read leaves as it was.
    template <class Object> bool Name(CObjectImp<Object>& object) {
        return stream_.Read(object.LoadedName());
    }

    // The id and name of streams, stories, channels and the book: a read that fails leaves
    // what the object had.
    template <class Object> void IgnoredIdAndName(CObjectImp<Object>& object) {
        GUID id = object.GetID();
        stream_.ReadID(id);
        object.SetID(id);
        stream_.Read(object.LoadedName());
    }

    bool Vector(Point3& v) {
        double xyz[3];
        if (!stream_.ReadBuffer(xyz, sizeof(xyz))) {
            return false;
        }
        v = Point3{xyz[0], xyz[1], xyz[2]};
        return true;
    }

    // Makes a child, reads it, indexes it under its read id and appends it to the parent's list.
    // A child that fails any of these is dropped and fails the parent.
    template <class Imp, class List, class ReadRecord>
    bool Child(List& list, ReadRecord readRecord) {
        Unindexed<Imp> child(store_);
        if (child.get() == nullptr) {
            return false;
        }
        if (!readRecord(*child.get()) || !store_.InsertLoaded(child.get())) {
            DropRecord(*child.get());
            return false;
        }
        return list.Append(child.release());
    }

    bool Point(PointImp& point) {
        point.ResetToDefaults();
        CameraState camera;
        double time = 0.0;
        if (!Id(point) || !Name(point) || !PointNumbers(time, camera) ||
            !stream_.Read(camera.UpEnabled) || !Vector(camera.Up)) {
            return false;
        }
        point.SetTime(time);
        point.SetCamera(camera);
        return Extension(point);
    }

    // A point's time, position, target and field of view. They lie one after another, so they
    // are taken in one read, the one of every point that a million-point story makes cheaper. A
    // stream too short for them all has not moved and is read field by field, so that it stops
    // where a field-by-field read stops.
    bool PointNumbers(double& time, CameraState& camera) {
        double numbers[8];
        if (!stream_.ReadBuffer(numbers, sizeof(numbers))) {
            return stream_.Read(time) && Vector(camera.Position) && Vector(camera.Target) &&
                   stream_.Read(camera.FieldOfView);
        }
        time = numbers[0];
        camera.Position = Point3{numbers[1], numbers[2], numbers[3]};
        camera.Target = Point3{numbers[4], numbers[5], numbers[6]};
        camera.FieldOfView = numbers[7];
        return true;
    }

    bool Captions(CaptionsImp& captions) {
        captions.ResetToDefaults();
        double valueA = 0.0;
        double valueB = 0.0;
        OpaqueWord word{};
        uint32_t count = 0;
        if (!Id(captions) || !Name(captions) || !stream_.Read(valueA) || !stream_.Read(valueB) ||
            !stream_.ReadBuffer(word.data(), static_cast<unsigned>(word.size())) || !Count(count)) {
            return false;
        }
        captions.SetValueA(valueA);
        captions.SetValueB(valueB);
        captions.SetRawWord(word);
        for (uint32_t i = 0; i < count; ++i) {
            CaptionEntry entry;
            if (!Entry(entry) ||
                !captions.InsertEntry(static_cast<uint32_t>(captions.GetEntryCount()), entry)) {
                return false;
            }
        }
        return Extension(captions);
    }

    bool Entry(CaptionEntry& entry) {
        int mode = 0;
        if (!Vector(entry.Origin) || !Vector(entry.AxisX) || !Vector(entry.AxisZ) ||
            !stream_.Read(entry.Text) || !stream_.Read(entry.Number1) ||
            !stream_.Read(entry.Number2) ||
            !stream_.ReadBuffer(entry.RawWord.data(),
                                static_cast<unsigned>(entry.RawWord.size())) ||
            !stream_.Read(entry.Number3) || !stream_.Read(mode) || !stream_.Read(entry.Flag)) {
            return false;
        }
        entry.Mode = mode;
        entry.Scratch = 0;
        return true;
    }

    bool Channel(ChannelImp& channel) {
        uint32_t count = 0;
        if (!channel.RemoveAllTimeWindows()) {
            return false;
        }
        IgnoredIdAndName(channel);
        int kind = channel.GetKind();
        if (stream_.Read(kind)) {
            channel.SetKind(kind);
        }
        bool flag = channel.GetFlag();
        if (stream_.Read(flag)) {
            channel.SetFlag(flag);
        }
        if (!Count(count)) {
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            if (!Child<WindowImp>(channel.List(),
                                  [&](WindowImp& window) { return Window(window); })) {
                return false;
            }
        }
        return Extension(channel);
    }

    bool Window(WindowImp& window) {
        window.ResetToDefaults();
        GUID target{};
        double values[6];
        if (!Id(window) || !Name(window) || !stream_.ReadID(target)) {
            return false;
        }
        for (double& value : values) {
            if (!stream_.Read(value)) {
                return false;
            }
        }
        window.SetTargetID(target);
        window.SetStartTime(values[0]);
        window.SetValue2(values[1]);
        window.SetValue3(values[2]);
        window.SetValue4(values[3]);
        window.SetValue5(values[4]);
        window.SetValue6(values[5]);
        return Extension(window);
    }

    // The extension record: the object's items are replaced by those read; of two items with
    // one id the first read stays.
    template <class Object> bool Extension(CObjectImp<Object>& object) {
        CDataExtentionImp& extension = object.Extension();
        extension.Clear();
        uint32_t count = 0;
        if (!Count(count)) {
            return false;
        }
        if (count == 0) {
            return true;
        }
        IAppHost* host = Services::CurrentHost();
        if (host == nullptr) {
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            // Every item takes bytes: once none remain, the count announced more than is there.
            const unsigned before = stream_.GetPosition();
            if (before >= stream_.Length()) {
                return false;
            }
            ExtensionItem item;
            if (!host->ReadExtensionItem(item, &stream_) || stream_.GetPosition() == before) {
                return false;
            }
            extension.InsertIfAbsent(std::move(item));
        }
        return true;
    }

    CStoryImp& store_;
    Source& stream_;
};

// Reads `count` top-level records of one kind, indexing each one read whole. A duplicate id ends
// the load at once; a record that fails is dropped and the next one read, unless the failed one
// consumed nothing, in which case every further one would fail at the same place.
template <class Imp, class Reader, class ReadRecord>
bool ReadRecords(CStoryImp& store, Reader& reader, bool& all, ReadRecord readRecord) {
    uint32_t count = 0;
    if (!reader.Count(count)) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned before = reader.Position();
        Unindexed<Imp> record(store);
        if (record.get() == nullptr) {
            return false;
        }
        if (readRecord(*record.get())) {
            if (!store.InsertLoaded(record.get())) {
                DropRecord(*record.get());
                return false;
            }
            record.release();
            continue;
        }
        all = false;
        DropRecord(*record.get());
        if (reader.Position() == before) {
            return false;
        }
    }
    return true;
}

// Emptying the store keeps every object that nothing listed reaches: stories the book does not
// list, and channels, windows, points and captions taken out of their lists (detached, or left by
// a delete without cascade). The stream may hold any of them under the id they still carry, and
// reading it would meet that id in the index and fail. Loading therefore deletes them all, each
// snapshot taken after the cascades before it.
void DeleteUnreachableObjects(CStoryImp& store) {
    for (StoryImp* story : store.StoryIndex().InOrder()) {
        store.DeleteStory(story, true);
    }
    for (ChannelImp* channel : store.ChannelIndex().InOrder()) {
        store.DeleteChannel(channel, true);
    }
    for (WindowImp* window : store.WindowIndex().InOrder()) {
        store.DeleteTimeWindow(window);
    }
    for (PointImp* point : store.PointIndex().InOrder()) {
        store.DeleteCameraPathPoint(point, true);
    }
    for (CaptionsImp* captions : store.CaptionsIndex().InOrder()) {
        store.DeleteCaptions(captions, true);
    }
}

// The stream after its emptied store: the type and version, then the records.
template <class Stream> bool ReadStreamInto(CStoryImp& store, Stream& stream) {
    GUID type{};
    unsigned long version = 0;
    if (!stream.ReadID(type) || type != StoryTypeId() || !stream.Read(version) ||
        version != kStoryFormatVersion) {
        return false;
    }
    StoryStreamReader<Stream> reader(store, stream);
    bool all = true;
    if (!ReadRecords<PathImp>(store, reader, all,
                              [&](PathImp& path) { return reader.Path(path); }) ||
        !ReadRecords<StreamImp>(
            store, reader, all,
            [&](StreamImp& captionsStream) { return reader.Stream(captionsStream); }) ||
        !ReadRecords<StoryImp>(store, reader, all,
                               [&](StoryImp& story) { return reader.Story(story); })) {
        return false;
    }
    BookImp* book = store.Book();
    const bool bookRead = book != nullptr && reader.Book(*book);
    return bookRead && all;
}

// A block file's content is decoded in place, and the block file then stands where the reading
// stopped, whether it succeeded, failed or threw.
bool ReadBlockInto(CStoryImp& store, CDataBlockFile& block) {
    CDataBlockReader bytes(block.Data(), block.Length(), block.GetPosition());
    struct PositionUpdate {
        CDataBlockFile& block;
        const CDataBlockReader& bytes;
        ~PositionUpdate() { block.Seek(bytes.GetPosition(), CDataBlockFile::kSeekBegin); }
    } update{block, bytes};
    return ReadStreamInto(store, bytes);
}

} // namespace

bool ReadStoryStream(IDataStreamRead& stream) {
    try {
        CStoryImp& store = *SingleInstance<CStoryImp>::Get();
        if (!store.DeleteAll()) {
            return false;
        }
        DeleteUnreachableObjects(store);
        if (auto* block = dynamic_cast<CDataBlockFile*>(&stream)) {
            return ReadBlockInto(store, *block);
        }
        return ReadStreamInto(store, stream);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace TAVRO::APP::System
