// The story stream of a store holding 10,000 camera paths of 100 points each (1,000,000 points),
// both sides in one run, in pairs of rounds back to back, the median over the pairs of our time
// divided by the anchor's (see MeasurePairs):
//   story_save_vs_cereal         WriteStoryStream onto a block file / cereal's binary archive
//                                writing the same fields from plain structs into a byte vector
//   story_load_public_vs_cereal  IToolsFromAppSys::LoadStoryData, the host's call, rebuilding
//                                the emptied store from the project's story item (every object
//                                made and indexed) / cereal loading its bytes into plain structs
//                                holding the same records
// Every round checks its result: the bytes decode, the store holds every path and point again
// (the first load is compared field by field with the saved store), and cereal's structs hold
// every record. The peak resident memory of the process is reported after each side, and the
// median times of each side with the lowest and highest ratio of a pair.

#include "RatioReport.h"
#include "project/BenchSupport.h"

#include "project/CodecHost.h"
#include "services/SingleInstance.h"
#include "story/DataCameraPathImp.h"
#include "story/StoryImp.h"
#include "story/StoryPersistence.h"

#include <TAVRO/APP/ITVXAppManager.h>
#include <TAVRO/APP/IToolsFromAppSys.h>
#include <TAVRO/TOOLS/CDataBlockFile.h>

#include <cereal/archives/binary.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using namespace TAVRO::APP::System;
using namespace TAVRO::Bench;
using namespace project_bench;

constexpr int kPaths = 10000;
constexpr int kPointsPerPath = 100;
constexpr int kSavePairs = 9;
constexpr int kLoadPairs = 15;

// The anchor's plain structs: the fields the story stream holds for paths and points.
struct PointFields {
    std::array<uint8_t, 16> id{};
    std::string name;
    double time = 0.0;
    std::array<double, 3> position{};
    std::array<double, 3> target{};
    double fieldOfView = 0.0;
    bool upEnabled = false;
    std::array<double, 3> up{};
    uint32_t extensionCount = 0;

    // The argument order is the byte layout, and the same function serves saving and loading, so
    // both directions stay in step. The arrays go out raw without a length, while the name gets an
    // 8-byte length by cereal's default. A point named "pt" therefore takes 16 + (8 + 2) + 8 + 24
    // + 24 + 8 + 1 + 24 + 4 = 119 bytes.
    template <class Archive> void serialize(Archive& archive) {
        archive(cereal::binary_data(id.data(), id.size()), name, time,
                cereal::binary_data(position.data(), sizeof(position)),
                cereal::binary_data(target.data(), sizeof(target)), fieldOfView, upEnabled,
                cereal::binary_data(up.data(), sizeof(up)), extensionCount);
    }
};

struct PathFields {
    std::array<uint8_t, 16> id{};
    std::string name;
    std::vector<PointFields> points;
    uint32_t extensionCount = 0;

    // The vector writes its length and then each point through PointFields::serialize. A path
    // named "path" with 100 points takes 16 + (8 + 4) + (8 + 100 * 119) + 4 = 11,940 bytes.
    template <class Archive> void serialize(Archive& archive) {
        archive(cereal::binary_data(id.data(), id.size()), name, points, extensionCount);
    }
};

struct StoryFields {
    std::array<uint8_t, 16> type{};
    uint32_t version = 0;
    std::vector<PathFields> paths;
    uint32_t streamCount = 0;
    uint32_t storyCount = 0;
    std::array<uint8_t, 16> bookId{};
    std::string bookName;
    uint32_t bookStories = 0;
    uint32_t bookExtension = 0;

    // The outermost level: archiving one StoryFields pulls in all the paths and, through them, the
    // points.
    template <class Archive> void serialize(Archive& archive) {
        archive(cereal::binary_data(type.data(), type.size()), version, paths, streamCount,
                storyCount, cereal::binary_data(bookId.data(), bookId.size()), bookName,
                bookStories, bookExtension);
    }
};

// A stream buffer that appends to a byte vector, and one that reads from a byte range: cereal
// gets memory as cheap as the block file's.
class VectorOut : public std::streambuf {
public:
    explicit VectorOut(std::vector<char>& bytes) : bytes_(bytes) {}

protected:
    // Takes a whole block at once instead of character by character. Returning the full size tells
    // the caller that nothing was cut short.
    std::streamsize xsputn(const char* data, std::streamsize size) override {
        bytes_.insert(bytes_.end(), data, data + size);
        return size;
    }
    // No put area is ever set, so single-character writes arrive here one at a time.
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) {
            bytes_.push_back(static_cast<char>(c));
        }
        return c;
    }

private:
    // Held by reference, so the vector must outlive the buffer.
    std::vector<char>& bytes_;
};

class MemoryIn : public std::streambuf {
public:
    // The whole vector becomes the get area, so reads are served straight from it and nothing has
    // to be refilled; past the last byte the base class reports end of file. The vector must not
    // be resized while this buffer is in use, since the three pointers point into it.
    explicit MemoryIn(std::vector<char>& bytes) {
        setg(bytes.data(), bytes.data(), bytes.data() + bytes.size());
    }
};

// Copies the first 16 bytes of the object as they lie in memory, so T must be a plain type of at
// least that size.
template <class T> std::array<uint8_t, 16> IdBytes(const T& id) {
    std::array<uint8_t, 16> bytes{};
    std::memcpy(bytes.data(), &id, 16);
    return bytes;
}

std::array<double, 3> Xyz(const Point3& p) {
    return {p.x, p.y, p.z};
}

// The values vary with the path and the point. Point 7 of path 3 gets time 0.7, position {7, 6,
// 3}, target {4, 5, 42} and, being odd, UpEnabled true.
void FillStore(CStoryImp& store) {
    for (int p = 0; p < kPaths; ++p) {
        IStory::IDataCameraPath* path = store.CreateCameraPath();
        path->SetName("path");
        for (int i = 0; i < kPointsPerPath; ++i) {
            IStory::IDataCameraPathPoint* point = store.CreateCameraPathPoint();
            point->SetName("pt");
            point->SetTime(0.1 * i);
            CameraState camera;
            camera.Position = {1.0 * i, 2.0 * p, 3.0};
            camera.Target = {4.0, 5.0, 6.0 * i};
            camera.UpEnabled = (i & 1) != 0;
            point->SetCamera(camera);
            // The index equals the number of points inserted so far, so each point is appended and
            // the order follows the time.
            if (!path->InsertPoint(static_cast<uint32_t>(i), point)) {
                Fail("InsertPoint failed");
            }
        }
    }
}

// The same fields, copied out of the store into the anchor's structs.
StoryFields MirrorStore(CStoryImp& store) {
    // Fields not assigned below, such as the counts and the book name, keep their zero or empty
    // defaults but are still archived, so the anchor pays for writing them too.
    StoryFields fields;
    fields.type = IdBytes(StoryTypeId());
    fields.version = kStoryFormatVersion;
    for (auto* path : store.PathIndex().InOrder()) {
        PathFields pathFields;
        pathFields.id = IdBytes(path->GetID());
        pathFields.name = path->GetName();
        for (int i = 0; i < path->GetPointCount(); ++i) {
            IStory::IDataCameraPathPoint* point = nullptr;
            path->GetPoint(static_cast<uint32_t>(i), &point);
            const CameraState camera = point->GetCamera();
            PointFields p;
            p.id = IdBytes(point->GetID());
            p.name = point->GetName();
            p.time = point->GetTime();
            p.position = Xyz(camera.Position);
            p.target = Xyz(camera.Target);
            p.fieldOfView = camera.FieldOfView;
            p.upEnabled = camera.UpEnabled;
            p.up = Xyz(camera.Up);
            pathFields.points.push_back(p);
        }
        // Moving hands over the vector of 100 points instead of copying it.
        fields.paths.push_back(std::move(pathFields));
    }
    fields.bookId = IdBytes(store.GetStoryBook()->GetID());
    return fields;
}

struct CpuTimes {
    double user = 0;
    double system = 0;
};

CpuTimes CpuNow() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6,
            usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1e-6};
}

// With TAVRO_BENCH_VERBOSE set, one round's wall, user and system seconds go to stderr.
void Verbose(const char* what, double seconds, const CpuTimes& before) {
    if (std::getenv("TAVRO_BENCH_VERBOSE") == nullptr) {
        return;
    }
    const CpuTimes after = CpuNow();
    std::fprintf(stderr, "  %s %.1f ms (user %.1f, system %.1f)\n", what, seconds * 1e3,
                 (after.user - before.user) * 1e3, (after.system - before.system) * 1e3);
}

bool SameFields(const PointFields& a, const PointFields& b) {
    return a.id == b.id && a.name == b.name && a.time == b.time && a.position == b.position &&
           a.target == b.target && a.fieldOfView == b.fieldOfView && a.upEnabled == b.upEnabled &&
           a.up == b.up && a.extensionCount == b.extensionCount;
}

// Whether two sets of records hold the same fields.
bool SameFields(const StoryFields& a, const StoryFields& b) {
    if (a.type != b.type || a.version != b.version || a.paths.size() != b.paths.size() ||
        a.bookId != b.bookId) {
        return false;
    }
    for (std::size_t p = 0; p < a.paths.size(); ++p) {
        const PathFields& x = a.paths[p];
        const PathFields& y = b.paths[p];
        if (x.id != y.id || x.name != y.name || x.points.size() != y.points.size()) {
            return false;
        }
        for (std::size_t i = 0; i < x.points.size(); ++i) {
            if (!SameFields(x.points[i], y.points[i])) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

int main() {
    const bool save = RatioWanted("story_save_vs_cereal");
    const bool load = RatioWanted("story_load_public_vs_cereal");
    if (!save && !load) {
        return 0;
    }
    TAVRO::Test::CodecHost host;
    TAVRO::APP::GetAppManager()->SetHost(&host);
    CStoryImp& store = *TAVRO::APP::SingleInstance<CStoryImp>::Get();
    FillStore(store);
    const StoryFields mirror = MirrorStore(store);
    std::printf("# %d paths, %d points; peak memory after building both: %.0f MiB\n", kPaths,
                kPaths * kPointsPerPath, PeakResidentMiB());

    std::vector<unsigned char> ourBytes;
    std::vector<char> cerealBytes;
    auto ourSave = [&] {
        ourBytes.clear();
        ourBytes.shrink_to_fit();
        return SecondsOf([&] {
            TAVRO::Tools::CDataBlockFile block;
            if (!WriteStoryStream(block) || !block.SaveAndFree(ourBytes)) {
                Fail("WriteStoryStream failed");
            }
        });
    };
    auto cerealSave = [&] {
        cerealBytes.clear();
        cerealBytes.shrink_to_fit();
        return SecondsOf([&] {
            VectorOut buffer(cerealBytes);
            std::ostream out(&buffer);
            cereal::BinaryOutputArchive archive(out);
            archive(mirror);
        });
    };
    // Without the save ratio one pair makes the bytes that the loads read.
    const PairedRatio saved = MeasurePairs(ourSave, cerealSave, save ? kSavePairs : 1);
    // Both sides' bytes decode into what was saved.
    {
        TAVRO::Tools::CDataBlockFile block;
        if (!block.AttachBinBlock(ourBytes) || !ReadStoryStream(block) ||
            !SameFields(MirrorStore(store), mirror)) {
            Fail("the written story stream does not read back as the store");
        }
        block.DetachBinBlock();
        StoryFields decoded;
        MemoryIn buffer(cerealBytes);
        std::istream in(&buffer);
        cereal::BinaryInputArchive archive(in);
        archive(decoded);
        if (!SameFields(decoded, mirror)) {
            Fail("cereal's bytes do not read back as the records");
        }
    }
    std::printf("# save: story stream %.1f ms (%zu bytes), cereal %.1f ms (%zu bytes); pairs "
                "%.3f to %.3f\n",
                saved.oursSeconds * 1e3, ourBytes.size(), saved.anchorSeconds * 1e3,
                cerealBytes.size(), saved.lowest, saved.highest);
    if (save) {
        PrintRatio("story_save_vs_cereal", saved.ratio, "<=", 1.5);
    }
    if (!load) {
        return 0;
    }

    TAVRO::APP::IToolsFromAppSys* tools = TAVRO::APP::GetAppManager()->GetToolsFromAppSys();
    if (tools == nullptr || !tools->SaveStoryData()) {
        Fail("SaveStoryData failed");
    }
    const std::size_t kPoints = static_cast<std::size_t>(kPaths) * kPointsPerPath;
    bool compared = false;
    // The store is emptied before the clock starts, as cereal starts from empty structs.
    auto ourLoad = [&] {
        if (!store.DeleteAll()) {
            Fail("DeleteAll failed");
        }
        const CpuTimes before = CpuNow();
        const double seconds = SecondsOf([&] {
            if (!tools->LoadStoryData()) {
                Fail("LoadStoryData failed");
            }
        });
        Verbose("LoadStoryData", seconds, before);
        if (store.PointIndex().Size() != kPoints ||
            store.PathIndex().Size() != static_cast<size_t>(kPaths)) {
            Fail("the loaded store is incomplete");
        }
        if (!compared) {
            if (!SameFields(MirrorStore(store), mirror)) {
                Fail("the loaded store differs from the saved one");
            }
            compared = true;
        }
        return seconds;
    };
    auto cerealLoad = [&] {
        StoryFields loaded;
        const CpuTimes before = CpuNow();
        const double seconds = SecondsOf([&] {
            MemoryIn buffer(cerealBytes);
            std::istream in(&buffer);
            cereal::BinaryInputArchive archive(in);
            archive(loaded);
        });
        Verbose("cereal load", seconds, before);
        if (!SameFields(loaded, mirror)) {
            Fail("cereal load failed");
        }
        return seconds;
    };
    const PairedRatio loaded = MeasurePairs(ourLoad, cerealLoad, kLoadPairs);
    std::printf("# load: LoadStoryData %.1f ms, cereal %.1f ms; pairs %.3f to %.3f; peak memory "
                "%.0f MiB\n",
                loaded.oursSeconds * 1e3, loaded.anchorSeconds * 1e3, loaded.lowest, loaded.highest,
                PeakResidentMiB());
    PrintRatio("story_load_public_vs_cereal", loaded.ratio, "<=", 1.3);
    TAVRO::APP::GetAppManager()->SetHost(nullptr);
    return 0;
}
