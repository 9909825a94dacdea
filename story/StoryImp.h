#pragma once

#include "story/GuidIndex.h"
#include "story/ObjectPool.h"

#include <TAVRO/APP/IStory.h>

#include <memory>
#include <string>
#include <vector>

namespace TAVRO::APP::System {

// The story store, the IStory service: makes every story object with a fresh id, indexes it by
// id (eight indices, walked in GUID order), finds the objects that others refer to by id,
// deletes objects with or without their children, and owns the single story book.
//
// Every object of a kind lives in that kind's pool; the index maps ids to the indexed ones, which
// the pool marks. An object whose cascading delete failed has left its index but stays in the
// pool, unreachable. The pools keep the storage of the objects destroyed last out of reuse
// (ObjectPool::kStoreQuarantine of each kind), so a pointer to one of them reaches no newer
// object: every delete, list operation, cascade and copy refuses it by its address alone.
//
// The delete-all operations leave the objects they delete in their index, unmarked, and drop all
// those entries at once when the outermost of them ends: a million points then cost one clearing
// of the points index instead of a million removals. Nothing looks an id up in the meantime.
// Destroying the store (at library unload) destroys every object of every pool, and the book.
class CStoryImp : public IStory {
public:
    class CDataStoryBookImp;
    class CDataStoryImp;
    class CDataChannelImp;
    class CDataTimeWindowImp;
    class CDataCaptionsStreamImp;
    class CDataCaptionsImp;
    class CDataCameraPathImp;
    class CDataCameraPathPointImp;
    class CCameraPathSampleImp;

    CStoryImp();
    ~CStoryImp() override;
    CStoryImp(const CStoryImp&) = delete;
    CStoryImp& operator=(const CStoryImp&) = delete;

    IDataStoryBook* GetStoryBook() override;
    IDataCameraPathPoint* CreateCameraPathPoint() override;
    IDataCameraPath* CreateCameraPath() override;
    IDataCaptions* CreateCaptions() override;
    IDataCaptionsStream* CreateCaptionsStream() override;
    IDataTimeWindow* CreateTimeWindow() override;
    IDataChannel* CreateChannel() override;
    IDataStory* CreateStory() override;
    ICameraPathSample* CreateCameraPathSample(std::string kind) override;
    bool FindObject(GUID id, IObject** out) override;
    bool DeleteCameraPathPoint(IDataCameraPathPoint* point, bool ignored) override;
    bool DeleteCameraPath(IDataCameraPath* path, bool cascade) override;
    bool DeleteCaptions(IDataCaptions* captions, bool ignored) override;
    bool DeleteCaptionsStream(IDataCaptionsStream* stream, bool cascade) override;
    bool DeleteAllCameraPaths() override;
    bool DeleteAllCaptionsStreams() override;
    bool DeleteAllPathsAndStreams() override;
    bool DeleteTimeWindow(IDataTimeWindow* window) override;
    bool DeleteChannel(IDataChannel* channel, bool cascade) override;
    bool DeleteStory(IDataStory* story, bool cascade) override;
    bool DeleteCameraPathSample(ICameraPathSample* sample) override;
    bool DeleteAll() override;

    // Loading. MakeUnindexed<Imp>() makes a new object of that kind with its defaults that is in
    // no index yet, with a fresh id, or the null id for the kinds that loading resets before it
    // reads them (points, captions and time windows, made ForLoading); null when it cannot be
    // made. InsertLoaded indexes such an object under its current id (which loading may have
    // replaced); false, nothing changed, for null, for an object not made by MakeUnindexed, or
    // when the id is indexed already. Discard destroys an unindexed object that loading drops.
    // Imp is any implementation nested here but the book and the sample.
    template <class Imp> Imp* MakeUnindexed();
    template <class Imp> bool InsertLoaded(Imp* object);
    template <class Imp> void Discard(Imp* object);

    // The live object of kind Imp (any implementation nested here but the book and the sample)
    // that this store made at `address`, whether indexed or not; null for an address of an object
    // destroyed before or of one the store did not make. `address` is only compared, never read.
    template <class Imp> Imp* LiveObject(const void* address);

    // The indices, for saving (walk them with InOrder) and for checks.
    const GuidIndex<CDataCameraPathPointImp>& PointIndex() const { return points_.index; }
    const GuidIndex<CDataCameraPathImp>& PathIndex() const { return paths_.index; }
    const GuidIndex<CDataCaptionsImp>& CaptionsIndex() const { return captions_.index; }
    const GuidIndex<CDataCaptionsStreamImp>& StreamIndex() const { return streams_.index; }
    const GuidIndex<CDataTimeWindowImp>& WindowIndex() const { return windows_.index; }
    const GuidIndex<CDataChannelImp>& ChannelIndex() const { return channels_.index; }
    const GuidIndex<CDataStoryImp>& StoryIndex() const { return stories_.index; }
    const GuidIndex<CCameraPathSampleImp>& SampleIndex() const { return samples_.index; }

    // The book as the library's own implementation (made on first use like GetStoryBook); null
    // only when it cannot be made.
    CDataStoryBookImp* Book();

private:
    template <class Imp> struct Kind {
        ObjectPool<Imp> pool;
        GuidIndex<Imp> index;
        size_t staleEntries = 0; // entries of objects deleted during the running delete-all
    };
    class DeleteAllScope;
    template <class Imp> Kind<Imp>& KindOf();
    template <class Imp> Imp* CreateIndexed();
    template <class Imp, class Interface, class RemoveChildren>
    bool DeleteIndexed(Interface* object, RemoveChildren removeChildren);
    template <class Imp> void DropStaleEntries();
    template <class Imp> std::vector<Imp*> IndexedInOrder();
    // Calls `remove` on every indexed object of that kind, in GUID order; false when one call
    // answered false, or, with nothing deleted, when memory for the list of objects ran out.
    template <class Imp, class Delete> bool DeleteEachIndexed(Delete remove);

    Kind<CDataCameraPathPointImp> points_;
    Kind<CDataCameraPathImp> paths_;
    Kind<CDataCaptionsImp> captions_;
    Kind<CDataCaptionsStreamImp> streams_;
    Kind<CDataTimeWindowImp> windows_;
    Kind<CDataChannelImp> channels_;
    Kind<CDataStoryImp> stories_;
    Kind<CCameraPathSampleImp> samples_;
    std::unique_ptr<CDataStoryBookImp> book_;
    int deleteAllDepth_ = 0;
};

} // namespace TAVRO::APP::System
