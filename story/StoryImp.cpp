/*
 * Keeps the objects of each kind in a pool that owns them and an index that finds them by id, with
 * a mark in the pool for those validly indexed. Creation fills pool, index and mark in that order;
 * deletion clears the mark, deals with the index entry, runs the cascade and destroys the object
 * last. Loading splits creation in two: MakeUnindexed, then InsertLoaded or Discard. The
 * delete-all operations share deleteAllDepth_, which postpones the index removals until the
 * outermost one ends.
 */
#include "story/StoryImp.h"

#include "story/CameraPathSampleImp.h"
#include "story/DataCameraPathImp.h"
#include "story/DataCameraPathPointImp.h"
#include "story/DataCaptionsImp.h"
#include "story/DataCaptionsStreamImp.h"
#include "story/DataChannelImp.h"
#include "story/DataStoryBookImp.h"
#include "story/DataStoryImp.h"
#include "story/DataTimeWindowImp.h"

#include <exception>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace TAVRO::APP::System {

static_assert(ObjectPool<CStoryImp::CDataCameraPathPointImp>::kStoreQuarantine == 1024,
              "IStory.h promises the quarantine of the last 1,024 objects destroyed of a kind");

namespace {
// The cascade of the kinds without children.
template <class Imp> bool NoChildren(Imp&) {
    return true;
}
} // namespace

// Constructor and destructor are defined here because the pools and the book pointer need the
// nested classes complete, and the header only declares those.
CStoryImp::CStoryImp() = default;
CStoryImp::~CStoryImp() = default;

// Each kind maps to its own member through a specialisation, and there is no general definition to
// fall back on. They stand ahead of the templates below because a specialisation must be declared
// before its first use.
template <> CStoryImp::Kind<CStoryImp::CDataCameraPathPointImp>& CStoryImp::KindOf() {
    return points_;
}
template <> CStoryImp::Kind<CStoryImp::CDataCameraPathImp>& CStoryImp::KindOf() {
    return paths_;
}
template <> CStoryImp::Kind<CStoryImp::CDataCaptionsImp>& CStoryImp::KindOf() {
    return captions_;
}
template <> CStoryImp::Kind<CStoryImp::CDataCaptionsStreamImp>& CStoryImp::KindOf() {
    return streams_;
}
template <> CStoryImp::Kind<CStoryImp::CDataTimeWindowImp>& CStoryImp::KindOf() {
    return windows_;
}
template <> CStoryImp::Kind<CStoryImp::CDataChannelImp>& CStoryImp::KindOf() {
    return channels_;
}
template <> CStoryImp::Kind<CStoryImp::CDataStoryImp>& CStoryImp::KindOf() {
    return stories_;
}
template <> CStoryImp::Kind<CStoryImp::CCameraPathSampleImp>& CStoryImp::KindOf() {
    return samples_;
}

CStoryImp::CDataStoryBookImp* CStoryImp::Book() {
    if (!book_) {
        try {
            // If this throws, book_ stays empty, so a later call tries again.
            book_ = std::make_unique<CDataStoryBookImp>();
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    return book_.get();
}

IStory::IDataStoryBook* CStoryImp::GetStoryBook() {
    return Book();
}

template <class Imp> Imp* CStoryImp::CreateIndexed() {
    Kind<Imp>& kind = KindOf<Imp>();
    Imp* made = nullptr;
    try {
        made = kind.pool.Make();
        // A fresh id is unique in practice; should it clash (with a loaded id, say), draw again.
        while (!kind.index.Insert(made->GetID(), made)) {
            made->SetID(TAVRO::Platform::NewGuid());
        }
        kind.pool.SetMark(made, true);
    } catch (const std::exception&) {
        // A non-null pointer means that Make succeeded and a later step threw, so the object has
        // to go back to the pool; when Make itself threw there is nothing to destroy.
        if (made != nullptr) {
            kind.pool.Destroy(made);
        }
        return nullptr;
    }
    return made;
}

IStory::IDataCameraPathPoint* CStoryImp::CreateCameraPathPoint() {
    return CreateIndexed<CDataCameraPathPointImp>();
}
IStory::IDataCameraPath* CStoryImp::CreateCameraPath() {
    return CreateIndexed<CDataCameraPathImp>();
}
IStory::IDataCaptions* CStoryImp::CreateCaptions() {
    return CreateIndexed<CDataCaptionsImp>();
}
IStory::IDataCaptionsStream* CStoryImp::CreateCaptionsStream() {
    return CreateIndexed<CDataCaptionsStreamImp>();
}
IStory::IDataTimeWindow* CStoryImp::CreateTimeWindow() {
    return CreateIndexed<CDataTimeWindowImp>();
}
IStory::IDataChannel* CStoryImp::CreateChannel() {
    return CreateIndexed<CDataChannelImp>();
}
IStory::IDataStory* CStoryImp::CreateStory() {
    return CreateIndexed<CDataStoryImp>();
}

IStory::ICameraPathSample* CStoryImp::CreateCameraPathSample(std::string kind) {
    // Only the empty kind is supported; any other text gives null before an object is made.
    if (!kind.empty()) {
        return nullptr;
    }
    return CreateIndexed<CCameraPathSampleImp>();
}

bool CStoryImp::FindObject(GUID id, IObject** out) {
    if (out == nullptr) {
        return false;
    }
    *out = nullptr;
    // Only paths, streams and stories can be found this way; the id of a point, captions, time
    // window, channel or sample gives false. Each kind has its own index, so should one id be in
    // several, the path wins over the stream and the stream over the story.
    if (CDataCameraPathImp* path = paths_.index.Find(id)) {
        *out = path;
    } else if (CDataCaptionsStreamImp* stream = streams_.index.Find(id)) {
        *out = stream;
    } else if (CDataStoryImp* story = stories_.index.Find(id)) {
        *out = story;
    }
    return *out != nullptr;
}

// An object is deleted only when it is a live object of this store indexed under its own id.
// The pool answers both parts without calling into the object (an object is marked exactly while
// its index holds it), so a pointer to an object destroyed before (or never made here) is refused
// safely.
template <class Imp, class Interface, class RemoveChildren>
bool CStoryImp::DeleteIndexed(Interface* object, RemoveChildren removeChildren) {
    if (object == nullptr) {
        return false;
    }
    Kind<Imp>& kind = KindOf<Imp>();
    Imp* mine = kind.pool.LiveObjectAt(object);
    // The address must be that of the object's Interface part, so the match is converted back and
    // compared.
    if (mine == nullptr || static_cast<Interface*>(mine) != object) {
        return false;
    }
    if (!kind.pool.IsMarked(mine)) {
        return false;
    }
    // The mark goes before the cascade runs, so a second delete of the same object, even from
    // within the cascade, is refused above and cannot count its entry as stale twice.
    kind.pool.SetMark(mine, false);
    if (deleteAllDepth_ > 0) {
        ++kind.staleEntries;
    } else {
        // Erase needs the id from the object, so this has to happen while the object is still
        // alive.
        kind.index.Erase(mine->GetID());
    }
    // A failed cascade leaves the object out of its index but alive; the pool destroys it with
    // the store.
    if (!removeChildren(*mine)) {
        return false;
    }
    kind.pool.Destroy(mine);
    return true;
}

bool CStoryImp::DeleteCameraPathPoint(IDataCameraPathPoint* point, bool) {
    return DeleteIndexed<CDataCameraPathPointImp>(point, NoChildren<CDataCameraPathPointImp>);
}

bool CStoryImp::DeleteCameraPath(IDataCameraPath* path, bool cascade) {
    return DeleteIndexed<CDataCameraPathImp>(path, [cascade](CDataCameraPathImp& doomed) {
        // Without cascade this is true at once and the points are not removed; with it, the path
        // is destroyed only if RemoveAllPoints succeeds.
        return !cascade || doomed.RemoveAllPoints();
    });
}

bool CStoryImp::DeleteCaptions(IDataCaptions* captions, bool) {
    return DeleteIndexed<CDataCaptionsImp>(captions, NoChildren<CDataCaptionsImp>);
}

bool CStoryImp::DeleteCaptionsStream(IDataCaptionsStream* stream, bool cascade) {
    return DeleteIndexed<CDataCaptionsStreamImp>(stream, [cascade](CDataCaptionsStreamImp& doomed) {
        return !cascade || doomed.RemoveAllCaptions();
    });
}

bool CStoryImp::DeleteTimeWindow(IDataTimeWindow* window) {
    return DeleteIndexed<CDataTimeWindowImp>(window, NoChildren<CDataTimeWindowImp>);
}

bool CStoryImp::DeleteChannel(IDataChannel* channel, bool cascade) {
    return DeleteIndexed<CDataChannelImp>(channel, [cascade](CDataChannelImp& doomed) {
        return !cascade || doomed.RemoveAllTimeWindows();
    });
}

bool CStoryImp::DeleteStory(IDataStory* story, bool cascade) {
    return DeleteIndexed<CDataStoryImp>(
        story, [cascade](CDataStoryImp& doomed) { return !cascade || doomed.RemoveAllChannels(); });
}

bool CStoryImp::DeleteCameraPathSample(ICameraPathSample* sample) {
    return DeleteIndexed<CCameraPathSampleImp>(sample, NoChildren<CCameraPathSampleImp>);
}

// The entries left by deletions that already ran in this delete-all go first, so that the
// snapshot holds indexed objects only.
template <class Imp> void CStoryImp::DropStaleEntries() {
    Kind<Imp>& kind = KindOf<Imp>();
    if (kind.staleEntries == 0) {
        return;
    }
    // Each stale entry is counted once, so equal numbers mean that no valid entry is left: 5 stale
    // of 5 clears the index, while 3 stale of 5 takes the filter below and keeps the 2 marked
    // ones.
    if (kind.staleEntries == kind.index.Size()) {
        kind.index.Clear();
    } else {
        // No object was made since the entries went stale, so a destroyed object's storage holds
        // no live object, let alone a marked one.
        kind.index.RetainIf([&kind](Imp* object) { return kind.pool.IsMarked(object); });
    }
    kind.staleEntries = 0;
}

template <class Imp> std::vector<Imp*> CStoryImp::IndexedInOrder() {
    DropStaleEntries<Imp>();
    return KindOf<Imp>().index.InOrder();
}

// Marks a delete-all operation running; when the outermost one ends, the entries of the objects
// deleted meanwhile leave their indices.
class CStoryImp::DeleteAllScope {
public:
    // Scopes nest: DeleteAll raises the depth to 1, DeleteAllPathsAndStreams to 2 and
    // DeleteAllCaptionsStreams to 3, and only the return to 0 cleans the indices. As a destructor
    // does the cleaning, early returns on failure are covered too.
    explicit DeleteAllScope(CStoryImp& store) : store_(store) { ++store_.deleteAllDepth_; }
    ~DeleteAllScope() {
        if (--store_.deleteAllDepth_ == 0) {
            // Every kind must be listed here, as a cascade can leave stale entries in the index of
            // a child kind; one left out would keep pointers to destroyed objects after the
            // operation.
            store_.DropStaleEntries<CDataCameraPathPointImp>();
            store_.DropStaleEntries<CDataCameraPathImp>();
            store_.DropStaleEntries<CDataCaptionsImp>();
            store_.DropStaleEntries<CDataCaptionsStreamImp>();
            store_.DropStaleEntries<CDataTimeWindowImp>();
            store_.DropStaleEntries<CDataChannelImp>();
            store_.DropStaleEntries<CDataStoryImp>();
            store_.DropStaleEntries<CCameraPathSampleImp>();
        }
    }
    DeleteAllScope(const DeleteAllScope&) = delete;
    DeleteAllScope& operator=(const DeleteAllScope&) = delete;

private:
    CStoryImp& store_;
};

template <class Imp, class Delete> bool CStoryImp::DeleteEachIndexed(Delete remove) {
    std::vector<Imp*> objects;
    try {
        objects = IndexedInOrder<Imp>();
    } catch (const std::bad_alloc&) {
        return false;
    }
    bool all = true;
    for (Imp* object : objects) {
        // The call stands left of && so that it runs even after a failure: with results true,
        // false, true all three objects are tried and the answer is false.
        all = remove(object) && all;
    }
    return all;
}

bool CStoryImp::DeleteAllCameraPaths() {
    const DeleteAllScope scope(*this);
    return DeleteEachIndexed<CDataCameraPathImp>(
        [this](CDataCameraPathImp* path) { return DeleteCameraPath(path, true); });
}

bool CStoryImp::DeleteAllCaptionsStreams() {
    const DeleteAllScope scope(*this);
    return DeleteEachIndexed<CDataCaptionsStreamImp>(
        [this](CDataCaptionsStreamImp* stream) { return DeleteCaptionsStream(stream, true); });
}

bool CStoryImp::DeleteAllPathsAndStreams() {
    const DeleteAllScope scope(*this);
    // A failure here leaves the camera paths untouched, though streams that could be deleted are
    // already gone.
    if (!DeleteAllCaptionsStreams()) {
        return false;
    }
    return DeleteAllCameraPaths();
}

bool CStoryImp::DeleteAll() {
    // This outer scope keeps the depth above 0 across all the steps, so each index is cleaned at
    // most once at the end, besides the cleaning before a snapshot.
    const DeleteAllScope scope(*this);
    CDataStoryBookImp* book = Book();
    // Stories go through the book rather than through DeleteEachIndexed; if this fails, streams,
    // paths and samples are left alone.
    if (book == nullptr || !book->RemoveAllStories()) {
        return false;
    }
    if (!DeleteAllPathsAndStreams()) {
        return false;
    }
    return DeleteEachIndexed<CCameraPathSampleImp>(
        [this](CCameraPathSampleImp* sample) { return DeleteCameraPathSample(sample); });
}

template <class Imp> Imp* CStoryImp::MakeUnindexed() {
    try {
        // Chosen at compile time: kinds with a constructor taking ForLoading use it, the others
        // are made with their defaults.
        if constexpr (std::is_constructible_v<Imp, ForLoading>) {
            return KindOf<Imp>().pool.Make(ForLoading{});
        }
        return KindOf<Imp>().pool.Make();
    } catch (const std::exception&) {
        return nullptr;
    }
}

template <class Imp> bool CStoryImp::InsertLoaded(Imp* object) {
    Kind<Imp>& kind = KindOf<Imp>();
    // LiveObjectAt only compares the address, so a pointer to a destroyed object is refused before
    // GetID would read it.
    if (object == nullptr || kind.pool.LiveObjectAt(object) != object) {
        return false;
    }
    try {
        // On a clash the object stays alive and unmarked, so the caller can still pass it to
        // Discard. Unlike CreateIndexed, no new id is drawn, because other loaded objects may
        // refer to this one by its id.
        if (!kind.index.Insert(object->GetID(), object)) {
            return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    // Set only after the insertion succeeded, since DeleteIndexed takes the mark as proof of an
    // index entry.
    kind.pool.SetMark(object, true);
    return true;
}

template <class Imp> void CStoryImp::Discard(Imp* object) {
    Kind<Imp>& kind = KindOf<Imp>();
    // A marked object is refused because Destroy does not touch the index, which would be left
    // pointing at freed storage.
    if (object == nullptr || kind.pool.LiveObjectAt(object) != object ||
        kind.pool.IsMarked(object)) {
        return;
    }
    kind.pool.Destroy(object);
}

template <class Imp> Imp* CStoryImp::LiveObject(const void* address) {
    return KindOf<Imp>().pool.LiveObjectAt(address);
}

// The loading templates are defined in this source file only, so they are instantiated here for
// use from other sources. A kind missing from the list would fail at link time there; the sample
// is not part of loading and has no line.
#define TAVRO_STORY_LOADING_KIND(Imp)                                                              \
    template Imp* CStoryImp::MakeUnindexed<Imp>();                                                 \
    template bool CStoryImp::InsertLoaded<Imp>(Imp*);                                              \
    template void CStoryImp::Discard<Imp>(Imp*);                                                   \
    template Imp* CStoryImp::LiveObject<Imp>(const void*);
TAVRO_STORY_LOADING_KIND(CStoryImp::CDataCameraPathPointImp)
TAVRO_STORY_LOADING_KIND(CStoryImp::CDataCameraPathImp)
TAVRO_STORY_LOADING_KIND(CStoryImp::CDataCaptionsImp)
TAVRO_STORY_LOADING_KIND(CStoryImp::CDataCaptionsStreamImp)
TAVRO_STORY_LOADING_KIND(CStoryImp::CDataTimeWindowImp)
TAVRO_STORY_LOADING_KIND(CStoryImp::CDataChannelImp)
TAVRO_STORY_LOADING_KIND(CStoryImp::CDataStoryImp)
#undef TAVRO_STORY_LOADING_KIND

} // namespace TAVRO::APP::System
