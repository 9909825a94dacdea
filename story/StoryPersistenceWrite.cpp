// WriteStoryStream: the story store as one stream of typed values.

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
#include "story/ObjectCopy.h"
#include "story/StoryImp.h"
#include "story/StoryPersistence.h"

#include <TAVRO/APP/IAppHost.h>
#include <TAVRO/TOOLS/IDataStreamWrite.h>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace TAVRO::APP::System {
namespace {

using Tools::IDataStreamWrite;

// The elements of a listing of `count` that are live objects of the store, in list order, or
// false when `get` fails. An element the store destroyed while the listing still held it is left
// out without being read: its storage holds no object any more.
template <class Imp, class Element, class Get>
bool LiveElements(int count, Get get, std::vector<Imp*>& live) {
    // A negative count would skip the loop and pass for an empty listing, so it is turned into a
    // failure first.
    if (count < 0) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        Element* element = nullptr;
        if (!get(static_cast<uint32_t>(i), &element)) {
            // The elements gathered so far stay in `live`, so a caller has to look at the result
            // before using the list.
            return false;
        }
        if (Imp* mine = LibraryObject<Imp>(element)) {
            live.push_back(mine);
        }
    }
    return true;
}

// Each record method writes its fields in the order in which the StoryStreamReader method of the
// same name reads them. Nothing in the stream marks where a field begins, so a change to the order
// or type of a field has to be made on both sides. A method that returns false leaves the bytes it
// already wrote in the stream.
class StoryStreamWriter {
public:
    explicit StoryStreamWriter(IDataStreamWrite& stream) : stream_(stream) {}

    bool Path(IStory::IDataCameraPath& path) {
        std::vector<CStoryImp::CDataCameraPathPointImp*> points;
        const bool listed =
            LiveElements<CStoryImp::CDataCameraPathPointImp, IStory::IDataCameraPathPoint>(
                path.GetPointCount(),
                [&](uint32_t i, IStory::IDataCameraPathPoint** out) {
                    return path.GetPoint(i, out);
                },
                points);
        // The count is that of the live points, not GetPointCount: a listing of 5 with one
        // destroyed point writes 4 and then 4 records, so the reader's loop ends where the points
        // end. A failed listing is acted on only after the id and name are out.
        if (!stream_.WriteID(path.GetID()) || !stream_.Write(path.GetName()) || !listed ||
            !Count(points.size())) {
            return false;
        }
        for (auto* point : points) {
            if (!Point(*point)) {
                return false;
            }
        }
        return Extension(path);
    }

    bool Stream(IStory::IDataCaptionsStream& captionsStream) {
        std::vector<CStoryImp::CDataCaptionsImp*> listing;
        const bool listed = LiveElements<CStoryImp::CDataCaptionsImp, IStory::IDataCaptions>(
            captionsStream.GetCaptionsCount(),
            [&](uint32_t i, IStory::IDataCaptions** out) {
                return captionsStream.GetCaptions(i, out);
            },
            listing);
        // Unlike in Path, the results of these two writes do not decide the outcome; the listing,
        // the count, the captions and the extension items do. The reader treats the same two
        // fields alike in IgnoredIdAndName.
        stream_.WriteID(captionsStream.GetID());
        stream_.Write(captionsStream.GetName());
        if (!listed || !Count(listing.size())) {
            return false;
        }
        for (auto* captions : listing) {
            if (!Captions(*captions)) {
                return false;
            }
        }
        return Extension(captionsStream);
    }

    bool Story(IStory::IDataStory& story) {
        std::vector<CStoryImp::CDataChannelImp*> channels;
        const bool listed = LiveElements<CStoryImp::CDataChannelImp, IStory::IDataChannel>(
            story.GetChannelCount(),
            [&](uint32_t i, IStory::IDataChannel** out) { return story.GetChannel(i, out); },
            channels);
        stream_.WriteID(story.GetID());
        stream_.Write(story.GetName());
        if (!listed || !Count(channels.size())) {
            return false;
        }
        for (auto* channel : channels) {
            if (!Channel(*channel)) {
                return false;
            }
        }
        return Extension(story);
    }

    bool Book(IStory::IDataStoryBook& book) {
        std::vector<CStoryImp::CDataStoryImp*> stories;
        const bool listed = LiveElements<CStoryImp::CDataStoryImp, IStory::IDataStory>(
            book.GetStoryCount(),
            [&](uint32_t i, IStory::IDataStory** out) { return book.GetStory(i, out); }, stories);
        stream_.WriteID(book.GetID());
        stream_.Write(book.GetName());
        if (!listed || !Count(stories.size())) {
            return false;
        }
        // Only ids are written, because the stories themselves already went out as top-level
        // records. The reader looks each id up among the objects it has loaded, so the book has to
        // follow the stories in the stream.
        for (auto* story : stories) {
            stream_.WriteID(story->GetID());
        }
        return Extension(book);
    }

    // A top-level count, whose write is not looked at.
    void TopCount(size_t count) { stream_.Write(static_cast<unsigned long>(count)); }

private:
    // The cast picks the same stream type that the reader's Count reads back, so both sides agree
    // on the width.
    bool Count(size_t count) { return stream_.Write(static_cast<unsigned long>(count)); }

    bool Vector(const Point3& v) {
        const double xyz[3] = {v.x, v.y, v.z};
        return stream_.WriteBuffer(xyz, sizeof(xyz));
    }

    // Time, position, target and field of view are 1 + 3 + 3 + 1 = 8 doubles in a row, which the
    // reader's PointNumbers takes as one block of 64 bytes. A field put between them would break
    // that read. The reader's kSmallestPointRecord is added up from this layout too.
    bool Point(IStory::IDataCameraPathPoint& point) {
        const CameraState camera = point.GetCamera();
        return stream_.WriteID(point.GetID()) && stream_.Write(point.GetName()) &&
               stream_.Write(point.GetTime()) && Vector(camera.Position) && Vector(camera.Target) &&
               stream_.Write(camera.FieldOfView) && stream_.Write(camera.UpEnabled) &&
               Vector(camera.Up) && Extension(point);
    }

    bool Captions(IStory::IDataCaptions& captions) {
        const OpaqueWord word = captions.GetRawWord();
        // Entries are copied out by value, so no check for live objects is needed. The sign is
        // tested before the cast below, since -1 as a size_t would announce an enormous number of
        // entries.
        const int count = captions.GetEntryCount();
        if (!stream_.WriteID(captions.GetID()) || !stream_.Write(captions.GetName()) ||
            !stream_.Write(captions.GetValueA()) || !stream_.Write(captions.GetValueB()) ||
            !stream_.WriteBuffer(word.data(), static_cast<unsigned>(word.size())) || count < 0 ||
            !Count(static_cast<size_t>(count))) {
            return false;
        }
        for (int i = 0; i < count; ++i) {
            CaptionEntry entry;
            // The count is already in the stream here, so an entry that cannot be fetched has to
            // fail the record: fewer entries would follow than were announced.
            if (!captions.GetEntry(static_cast<uint32_t>(i), &entry) || !Entry(entry)) {
                return false;
            }
        }
        return Extension(captions);
    }

    // Scratch is not written; the reader sets it to 0. Mode goes out as an int because the reader
    // takes it into one.
    bool Entry(const CaptionEntry& entry) {
        return Vector(entry.Origin) && Vector(entry.AxisX) && Vector(entry.AxisZ) &&
               stream_.Write(entry.Text) && stream_.Write(entry.Number1) &&
               stream_.Write(entry.Number2) &&
               stream_.WriteBuffer(entry.RawWord.data(),
                                   static_cast<unsigned>(entry.RawWord.size())) &&
               stream_.Write(entry.Number3) && stream_.Write(static_cast<int>(entry.Mode)) &&
               stream_.Write(entry.Flag);
    }

    bool Channel(IStory::IDataChannel& channel) {
        std::vector<CStoryImp::CDataTimeWindowImp*> windows;
        const bool listed = LiveElements<CStoryImp::CDataTimeWindowImp, IStory::IDataTimeWindow>(
            channel.GetTimeWindowCount(),
            [&](uint32_t i, IStory::IDataTimeWindow** out) {
                return channel.GetTimeWindow(i, out);
            },
            windows);
        // The results of these four writes are not looked at. On the reading side a kind or flag
        // that cannot be read likewise leaves the channel's own value in place.
        stream_.WriteID(channel.GetID());
        stream_.Write(channel.GetName());
        stream_.Write(static_cast<int>(channel.GetKind()));
        stream_.Write(channel.GetFlag());
        if (!listed || !Count(windows.size())) {
            return false;
        }
        for (auto* window : windows) {
            if (!Window(*window)) {
                return false;
            }
        }
        return Extension(channel);
    }

    // The target is stored as an id only and is not looked up, neither here nor when the window is
    // read. The six numbers after it fill the reader's values[0] to values[5] in this order.
    bool Window(IStory::IDataTimeWindow& window) {
        return stream_.WriteID(window.GetID()) && stream_.Write(window.GetName()) &&
               stream_.WriteID(window.GetTargetID()) && stream_.Write(window.GetStartTime()) &&
               stream_.Write(window.GetValue2()) && stream_.Write(window.GetValue3()) &&
               stream_.Write(window.GetValue4()) && stream_.Write(window.GetValue5()) &&
               stream_.Write(window.GetValue6()) && Extension(window);
    }

    // The extension record: the count, then each item in GUID order in the host's form. Only
    // the library's own extension can list its items.
    bool Extension(IObject& object) {
        const auto* extension = dynamic_cast<const CDataExtentionImp*>(object.GetExtention());
        // A missing extension ends up here as well, since a dynamic_cast of null gives null. The
        // record then fails even if there was nothing to store.
        if (extension == nullptr) {
            return false;
        }
        const auto& items = extension->Items();
        if (!stream_.Write(static_cast<unsigned long>(items.size()))) {
            return false;
        }
        // The zero count just written is a complete extension record, so objects without items can
        // be saved when there is no host.
        if (items.empty()) {
            return true;
        }
        IAppHost* host = Services::CurrentHost();
        if (host == nullptr) {
            return false;
        }
        for (const auto& [id, item] : items) {
            if (!host->WriteExtensionItem(item, &stream_)) {
                return false;
            }
        }
        return true;
    }

    IDataStreamWrite& stream_;
};

// Writes every record of one index, counting them; true when all were written whole.
template <class Imp, class WriteRecord>
bool WriteRecords(const GuidIndex<Imp>& index, StoryStreamWriter& writer, StoryStreamCounts& counts,
                  WriteRecord writeRecord) {
    // The count written is that of all objects tried, including those that fail later. With 3
    // objects of which the second fails, the stream announces 3, the tally grows by 3 tried and 2
    // written, and the result is false.
    const std::vector<Imp*> objects = index.InOrder();
    writer.TopCount(objects.size());
    bool all = true;
    for (Imp* object : objects) {
        ++counts.recordsTried;
        if (writeRecord(*object)) {
            ++counts.recordsWritten;
        } else {
            all = false;
        }
    }
    return all;
}

} // namespace

bool WriteStoryStream(IDataStreamWrite& stream, StoryStreamCounts* counts) {
    try {
        CStoryImp& store = *SingleInstance<CStoryImp>::Get();
        if (!stream.WriteID(StoryTypeId()) ||
            !stream.Write(static_cast<unsigned long>(kStoryFormatVersion))) {
            return false;
        }
        StoryStreamWriter writer(stream);
        StoryStreamCounts tally;
        bool all = WriteRecords(store.PathIndex(), writer, tally,
                                [&](IStory::IDataCameraPath& path) { return writer.Path(path); });
        // WriteRecords stands to the left of && so that it runs even when an earlier kind failed.
        // With `all` first, a failed path would skip this whole section, its count included, and
        // the stories would follow where the reader expects captions streams.
        all = WriteRecords(store.StreamIndex(), writer, tally,
                           [&](IStory::IDataCaptionsStream& captionsStream) {
                               return writer.Stream(captionsStream);
                           }) &&
              all;
        all = WriteRecords(store.StoryIndex(), writer, tally,
                           [&](IStory::IDataStory& story) { return writer.Story(story); }) &&
              all;
        // The tally is handed over before the book is written, so the book is not part of it and
        // its failure does not hold the numbers back. If the opening id or version fails, or an
        // exception comes earlier, the caller's struct stays as it was.
        if (counts != nullptr) {
            *counts = tally;
        }
        CStoryImp::CDataStoryBookImp* book = store.Book();
        const bool bookWritten = book != nullptr && writer.Book(*book);
        return bookWritten && all;
    } catch (const std::exception&) {
        // What was written before the exception remains in the stream.
        return false;
    }
}

} // namespace TAVRO::APP::System
