// Speed and memory of the story store for a long presentation, both sides in the same run,
// alternating, best of several rounds:
//   story_create1m_vs_map   creating 1,000,000 camera path points and listing them in 10,000
//                           paths / what an owner writes instead: allocating 1,000,000 objects
//                           of a point's size, each under a new GUID in a std::map, and keeping
//                           them in creation order in a std::vector
//   story_find_vs_map       FindObject of every path id / std::map::find of the same number of
//                           ids in a std::map holding as many entries
//   story_deleteall_vs_map  DeleteAll of that store / deleting that owner's objects in creation
//                           order, then destroying its map
//   story_bytes_per_point   peak growth of the bytes held while creating the points, per point
//   story_refill_bytes_vs_fill
//                           the bytes the store holds once the points of the last round are made
//                           (each round after the first fills the store again after a DeleteAll)
//                           / the bytes it holds once the first round's points are made
// Each round checks its result: every point made and listed, every lookup found, the store and
// the owner empty afterwards.
#include "story/HeldBytes.h"

#include "RatioReport.h"

#include "services/SingleInstance.h"
#include "story/DataCameraPathPointImp.h"
#include "story/StoryImp.h"

#include <TAVRO/PLATFORM/Environment.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using TAVRO::APP::System::CStoryImp;
using TAVRO::APP::System::IObject;
using TAVRO::APP::System::IStory;
using TAVRO::Bench::Fail;
using TAVRO::Bench::PrintRatio;
using TAVRO::Bench::RatioWanted;
using TAVRO::Bench::SecondsOf;

constexpr int kPaths = 10000;
constexpr int kPointsPerPath = 100;
constexpr int kPoints = kPaths * kPointsPerPath;
constexpr int kRounds = 3;
constexpr int kFindRepetitions = 50;

// The anchor's objects: as large as a camera path point.
struct PointSizedBlob {
    unsigned char bytes[sizeof(CStoryImp::CDataCameraPathPointImp)];
};
using AnchorMap = std::map<GUID, PointSizedBlob*, TAVRO::Platform::GuidOrder>;

struct Times {
    double create = 1e300;
    double find = 1e300;
    double deleteAll = 1e300;
    void Keep(double c, double f, double d) {
        create = std::min(create, c);
        find = std::min(find, f);
        deleteAll = std::min(deleteAll, d);
    }
};

// Guards against the optimiser dropping lookups whose results are unused.
volatile uintptr_t sink = 0;

std::vector<GUID> Shuffled(std::vector<GUID> ids) {
    std::mt19937 random(12345);
    std::shuffle(ids.begin(), ids.end(), random);
    return ids;
}

struct StoreRound {
    double create;
    double find;
    double deleteAll;
    double bytesPerPoint;
    std::ptrdiff_t heldFilled;  // bytes held once the points are made
    std::ptrdiff_t heldEmptied; // bytes held after the DeleteAll
};

StoreRound RunStore(CStoryImp* store) {
    StoreRound round{};
    const std::ptrdiff_t heldBefore = TAVRO::Bench::HeldBytes();
    TAVRO::Bench::ResetPeak();
    std::vector<GUID> pathIds;
    pathIds.reserve(kPaths);
    int listed = 0;
    round.create = SecondsOf([&] {
        for (int p = 0; p < kPaths; ++p) {
            IStory::IDataCameraPath* path = store->CreateCameraPath();
            for (int i = 0; i < kPointsPerPath; ++i) {
                listed +=
                    path->InsertPoint(static_cast<uint32_t>(i), store->CreateCameraPathPoint()) ? 1
                                                                                                : 0;
            }
            pathIds.push_back(path->GetID());
        }
    });
    round.bytesPerPoint = static_cast<double>(TAVRO::Bench::PeakHeldBytes() - heldBefore) / kPoints;
    round.heldFilled = TAVRO::Bench::HeldBytes();
    if (listed != kPoints || store->PointIndex().Size() != static_cast<size_t>(kPoints)) {
        Fail("story bench: not every point was made and listed");
    }

    const std::vector<GUID> lookups = Shuffled(pathIds);
    std::size_t found = 0;
    round.find = SecondsOf([&] {
        for (int r = 0; r < kFindRepetitions; ++r) {
            for (const GUID& id : lookups) {
                IObject* object = nullptr;
                found += store->FindObject(id, &object) ? 1 : 0;
                sink = sink + reinterpret_cast<uintptr_t>(object);
            }
        }
    });
    if (found != lookups.size() * kFindRepetitions) {
        Fail("story bench: FindObject missed a path");
    }

    bool emptied = false;
    round.deleteAll = SecondsOf([&] { emptied = store->DeleteAll(); });
    if (!emptied || store->PointIndex().Size() != 0 || store->PathIndex().Size() != 0) {
        Fail("story bench: DeleteAll left objects behind");
    }
    round.heldEmptied = TAVRO::Bench::HeldBytes();
    return round;
}

StoreRound RunAnchor() {
    StoreRound round{};
    auto* map = new AnchorMap();
    std::vector<PointSizedBlob*> created;
    round.create = SecondsOf([&] {
        created.reserve(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            auto* blob = new PointSizedBlob();
            map->emplace(TAVRO::Platform::NewGuid(), blob);
            created.push_back(blob);
        }
    });
    if (map->size() != static_cast<size_t>(kPoints)) {
        Fail("story bench: the anchor lost an object");
    }

    // The find side holds as many entries as the store's paths index: one per path.
    AnchorMap paths;
    std::vector<GUID> pathIds;
    for (int p = 0; p < kPaths; ++p) {
        const GUID id = TAVRO::Platform::NewGuid();
        paths.emplace(id, new PointSizedBlob());
        pathIds.push_back(id);
    }
    const std::vector<GUID> lookups = Shuffled(pathIds);
    std::size_t found = 0;
    round.find = SecondsOf([&] {
        for (int r = 0; r < kFindRepetitions; ++r) {
            for (const GUID& id : lookups) {
                const auto entry = paths.find(id);
                found += entry != paths.end() ? 1 : 0;
                sink = sink + reinterpret_cast<uintptr_t>(entry->second);
            }
        }
    });
    if (found != lookups.size() * kFindRepetitions) {
        Fail("story bench: the anchor's find missed an id");
    }
    for (auto& entry : paths) {
        delete entry.second;
    }

    round.deleteAll = SecondsOf([&] {
        for (PointSizedBlob* blob : created) {
            delete blob;
        }
        std::vector<PointSizedBlob*>().swap(created);
        delete map;
    });
    return round;
}

} // namespace

int main() {
    const char* names[] = {"story_create1m_vs_map", "story_find_vs_map", "story_deleteall_vs_map",
                           "story_bytes_per_point", "story_refill_bytes_vs_fill"};
    if (std::none_of(std::begin(names), std::end(names), RatioWanted)) {
        return 0;
    }
    CStoryImp* store = TAVRO::APP::SingleInstance<CStoryImp>::Get();
    store->GetStoryBook();
    const std::ptrdiff_t heldAtStart = TAVRO::Bench::HeldBytes();
    Times ours;
    Times anchor;
    double bytesPerPoint = 0;
    std::ptrdiff_t firstFilled = 0;
    std::ptrdiff_t lastFilled = 0;
    std::ptrdiff_t lastEmptied = 0;
    for (int round = 0; round < kRounds; ++round) {
        const StoreRound mine = RunStore(store);
        const StoreRound theirs = RunAnchor();
        if (round == 0) {
            bytesPerPoint = mine.bytesPerPoint; // the first filling, from an empty store
            firstFilled = mine.heldFilled - heldAtStart;
        }
        lastFilled = mine.heldFilled - heldAtStart;
        lastEmptied = mine.heldEmptied - heldAtStart;
        ours.Keep(mine.create, mine.find, mine.deleteAll);
        anchor.Keep(theirs.create, theirs.find, theirs.deleteAll);
    }
    std::string verbose;
    if (TAVRO::Platform::GetEnvironmentValue("TAVRO_BENCH_VERBOSE", verbose)) {
        std::fprintf(
            stderr, "  create %.3f s / %.3f s, find %.4f s / %.4f s, delete %.3f s / %.3f s\n",
            ours.create, anchor.create, ours.find, anchor.find, ours.deleteAll, anchor.deleteAll);
        std::fprintf(stderr,
                     "  held: first filling %td, last filling %td, after DeleteAll %td bytes\n",
                     firstFilled, lastFilled, lastEmptied);
    }
    if (RatioWanted("story_create1m_vs_map")) {
        PrintRatio("story_create1m_vs_map", ours.create / anchor.create, "<=", 2.0);
    }
    if (RatioWanted("story_find_vs_map")) {
        PrintRatio("story_find_vs_map", ours.find / anchor.find, "<=", 1.5);
    }
    if (RatioWanted("story_deleteall_vs_map")) {
        PrintRatio("story_deleteall_vs_map", ours.deleteAll / anchor.deleteAll, "<=", 1.2);
    }
    if (RatioWanted("story_bytes_per_point")) {
        PrintRatio("story_bytes_per_point", bytesPerPoint, "<=", 400, 1, 0);
    }
    if (RatioWanted("story_refill_bytes_vs_fill")) {
        PrintRatio("story_refill_bytes_vs_fill",
                   static_cast<double>(lastFilled) / static_cast<double>(firstFilled), "<=", 1.1, 3,
                   2);
    }
    return 0;
}
