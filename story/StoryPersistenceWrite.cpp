// WriteStoryStream: the story store as one stream of typed values.

#include "services/Services.h"
#include "services/SingleInstance.h"
#include "story/DataCameraPathImp.h"
#include "story/DataCaptionsStreamImp.h"
#include "story/DataExtentionImp.h"
#include "story/DataStoryBookImp.h"
#include "story/DataStoryImp.h"
#include "story/StoryImp.h"
#include "story/StoryPersistence.h"

#include <TAVRO/APP/IAppHost.h>
#include <TAVRO/TOOLS/IDataStreamWrite.h>

#include <exception>
#include <string>

namespace TAVRO::APP::System {
namespace {

using Tools::IDataStreamWrite;

class StoryStreamWriter {
public:
    explicit StoryStreamWriter(IDataStreamWrite& stream) : stream_(stream) {}

    bool Path(IStory::IDataCameraPath& path) {
        const int count = path.GetPointCount();
        if (!stream_.WriteID(path.GetID()) || !stream_.Write(path.GetName()) || !Count(count)) {
            return false;
        }
        for (int i = 0; i < count; ++i) {
            IStory::IDataCameraPathPoint* point = nullptr;
            if (!path.GetPoint(static_cast<uint32_t>(i), &point) || !Point(*point)) {
                return false;
            }
        }
        return Extension(path);
    }

    bool Stream(IStory::IDataCaptionsStream& captionsStream) {
        const int count = captionsStream.GetCaptionsCount();
        stream_.WriteID(captionsStream.GetID());
        stream_.Write(captionsStream.GetName());
        if (!Count(count)) {
            return false;
        }
        for (int i = 0; i < count; ++i) {
            IStory::IDataCaptions* captions = nullptr;
            if (!captionsStream.GetCaptions(static_cast<uint32_t>(i), &captions) ||
                !Captions(*captions)) {
                return false;
            }
        }
        return Extension(captionsStream);
    }

    bool Story(IStory::IDataStory& story) {
        const int count = story.GetChannelCount();
        stream_.WriteID(story.GetID());
        stream_.Write(story.GetName());
        if (!Count(count)) {
            return false;
        }
        for (int i = 0; i < count; ++i) {
            IStory::IDataChannel* channel = nullptr;
            if (!story.GetChannel(static_cast<uint32_t>(i), &channel) || !Channel(*channel)) {
                return false;
            }
        }
        return Extension(story);
    }

    bool Book(IStory::IDataStoryBook& book) {
        const int count = book.GetStoryCount();
        stream_.WriteID(book.GetID());
        stream_.Write(book.GetName());
        if (!Count(count)) {
            return false;
        }
        for (int i = 0; i < count; ++i) {
            IStory::IDataStory* story = nullptr;
            if (!book.GetStory(static_cast<uint32_t>(i), &story)) {
                return false;
            }
            stream_.WriteID(story->GetID());
        }
        return Extension(book);
    }

    // A top-level count, whose write is not looked at.
    void TopCount(size_t count) { stream_.Write(static_cast<unsigned long>(count)); }

private:
    bool Count(int count) { return count >= 0 && stream_.Write(static_cast<unsigned long>(count)); }

    bool Vector(const Point3& v) {
        const double xyz[3] = {v.x, v.y, v.z};
        return stream_.WriteBuffer(xyz, sizeof(xyz));
    }

    bool Point(IStory::IDataCameraPathPoint& point) {
        const CameraState camera = point.GetCamera();
        return stream_.WriteID(point.GetID()) && stream_.Write(point.GetName()) &&
               stream_.Write(point.GetTime()) && Vector(camera.Position) && Vector(camera.Target) &&
               stream_.Write(camera.FieldOfView) && stream_.Write(camera.UpEnabled) &&
               Vector(camera.Up) && Extension(point);
    }

    bool Captions(IStory::IDataCaptions& captions) {
        const OpaqueWord word = captions.GetRawWord();
        const int count = captions.GetEntryCount();
        if (!stream_.WriteID(captions.GetID()) || !stream_.Write(captions.GetName()) ||
            !stream_.Write(captions.GetValueA()) || !stream_.Write(captions.GetValueB()) ||
            !stream_.WriteBuffer(word.data(), static_cast<unsigned>(word.size())) ||
            !Count(count)) {
            return false;
        }
        for (int i = 0; i < count; ++i) {
            CaptionEntry entry;
            if (!captions.GetEntry(static_cast<uint32_t>(i), &entry) || !Entry(entry)) {
                return false;
            }
        }
        return Extension(captions);
    }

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
        const int count = channel.GetTimeWindowCount();
        stream_.WriteID(channel.GetID());
        stream_.Write(channel.GetName());
        stream_.Write(static_cast<int>(channel.GetKind()));
        stream_.Write(channel.GetFlag());
        if (!Count(count)) {
            return false;
        }
        for (int i = 0; i < count; ++i) {
            IStory::IDataTimeWindow* window = nullptr;
            if (!channel.GetTimeWindow(static_cast<uint32_t>(i), &window) || !Window(*window)) {
                return false;
            }
        }
        return Extension(channel);
    }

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
        if (extension == nullptr) {
            return false;
        }
        const auto& items = extension->Items();
        if (!stream_.Write(static_cast<unsigned long>(items.size()))) {
            return false;
        }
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
        all = WriteRecords(store.StreamIndex(), writer, tally,
                           [&](IStory::IDataCaptionsStream& captionsStream) {
                               return writer.Stream(captionsStream);
                           }) &&
              all;
        all = WriteRecords(store.StoryIndex(), writer, tally,
                           [&](IStory::IDataStory& story) { return writer.Story(story); }) &&
              all;
        if (counts != nullptr) {
            *counts = tally;
        }
        CStoryImp::CDataStoryBookImp* book = store.Book();
        const bool bookWritten = book != nullptr && writer.Book(*book);
        return bookWritten && all;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace TAVRO::APP::System
