#pragma once

#include <TAVRO/APP/IDataExtention.h>
#include <TAVRO/APP/IObject.h>
#include <TAVRO/APP/StoryRecords.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <cstdint>
#include <string>

namespace TAVRO::APP::System {

// The channel kind (IStory::IDataChannel::SetKind) that marks a camera channel, whose time windows
// place camera paths.
inline constexpr int kCameraChannelKind = 1;

// The story service, entry 3 of the service table: the storyboard of animated presentations.
//
// A story book (one per process) lists stories; a story lists channels; a channel lists time
// windows; a time window places a camera path or a captions stream on its channel's time line by
// the target's id. Camera paths list camera path points; captions streams list captions objects,
// which hold caption entries. A camera path sample turns a camera channel into timed camera keys.
//
// The service makes, indexes and destroys every story object: each object is created here with
// a fresh id and is destroyed only by the Delete operations below (or by a parent's Remove
// operations, which call them). Lists inside objects hold references in the order the callers
// gave them; nothing checks that a child is listed by one parent only.
//
// The nested interfaces are the objects' data interfaces. In all of them, index arguments are
// unsigned, counts are returned as int, and a bool result of true means success. The order of the
// virtual operations of every interface here is part of the binary interface with plug-ins.
class IStory {
public:
    class IDataStoryBook;
    class IDataStory;
    class IDataChannel;
    class IDataTimeWindow;
    class IDataCaptionsStream;
    class IDataCaptions;
    class IDataCameraPath;
    class IDataCameraPathPoint;
    class ICameraPathSample;

    virtual ~IStory() = default;

    // The single story book of the process, made with a fresh id and no stories on the first
    // call. Never null; every call returns the same book. The book is never deleted.
    virtual IDataStoryBook* GetStoryBook() = 0;

    // Each Create makes a new object of its kind with a fresh id and its defaults, indexes it in
    // the store and returns it; the object is in no list yet. Null when it cannot be made.
    virtual IDataCameraPathPoint* CreateCameraPathPoint() = 0;
    virtual IDataCameraPath* CreateCameraPath() = 0;
    virtual IDataCaptions* CreateCaptions() = 0;
    virtual IDataCaptionsStream* CreateCaptionsStream() = 0;
    virtual IDataTimeWindow* CreateTimeWindow() = 0;
    virtual IDataChannel* CreateChannel() = 0;
    virtual IDataStory* CreateStory() = 0;

    // A new, empty camera path sample (no keys, duration 0) for the empty `kind`, the only kind
    // known. Any other kind returns null and makes nothing.
    virtual ICameraPathSample* CreateCameraPathSample(std::string kind) = 0;

    // Finds the camera path, captions stream or story indexed under `id`, searching in that
    // order and stopping at the first hit: `*out` is the object and the result true. Points,
    // captions, time windows, channels, samples and the book are never found. No hit: false and
    // `*out` null. False when `out` is null.
    virtual bool FindObject(GUID id, IObject** out) = 0;

    // Each Delete takes the object out of the store and destroys it. It returns false, changing
    // nothing, for null, or when the object's id is not indexed under that very object (an object
    // deleted before, or another object answering with the same id).
    //
    // With `cascade` true, the object's own children are first removed through its RemoveAll
    // operation, which deletes each of them; if that fails the result is false and the object,
    // already out of the store, is not destroyed. With `cascade` false the children stay in the
    // store, unlisted. Points and captions have no children: their bool has no effect.
    //
    // The store knows no parents: deleting a listed object here leaves its parent's list pointing
    // at it. Delete a listed object through its parent's Remove operation instead.
    //
    // A pointer to an object destroyed before is recognised from its address alone, without
    // reading the object, for as long as no newer object took its place. The place of a destroyed
    // object goes to a new object of its kind only once 1,024 more objects of that kind have been
    // destroyed after it (by Delete, by a parent's Remove or RemoveAll, by a cascade, by DeleteAll
    // or by loading). So a pointer to one of the last 1,024 objects destroyed of a kind is always
    // recognised, whatever was made since, also by CopyFrom: every Delete refuses it (false,
    // changing nothing), a Remove or RemoveAll that meets it in a list and a cascade that meets it
    // among the children stop there with false as for any failed deletion, and a copy does not
    // read it (copying from it fails; a source listing it copies its other children). A pointer to
    // an object destroyed longer ago may name a newer object of the same kind, which a Delete then
    // destroys. Calling an operation on a destroyed object itself is never safe.
    virtual bool DeleteCameraPathPoint(IDataCameraPathPoint* point, bool ignored) = 0;
    virtual bool DeleteCameraPath(IDataCameraPath* path, bool cascade) = 0;
    virtual bool DeleteCaptions(IDataCaptions* captions, bool ignored) = 0;
    virtual bool DeleteCaptionsStream(IDataCaptionsStream* stream, bool cascade) = 0;

    // Deletes every indexed camera path (respectively captions stream) with cascade, in GUID
    // order. Every one is tried; true only if every deletion succeeded.
    virtual bool DeleteAllCameraPaths() = 0;
    virtual bool DeleteAllCaptionsStreams() = 0;

    // DeleteAllCaptionsStreams, then, only if that succeeded, DeleteAllCameraPaths. False as soon
    // as either fails; the paths are left alone when the streams fail.
    virtual bool DeleteAllPathsAndStreams() = 0;

    // As the Delete operations above. A time window has no children.
    virtual bool DeleteTimeWindow(IDataTimeWindow* window) = 0;
    // With `cascade`, the channel's time windows go too.
    virtual bool DeleteChannel(IDataChannel* channel, bool cascade) = 0;
    // With `cascade`, the story's channels go too, each with its time windows.
    virtual bool DeleteStory(IDataStory* story, bool cascade) = 0;
    virtual bool DeleteCameraPathSample(ICameraPathSample* sample) = 0;

    // Empties the story: removes every story of the book (with their channels and windows), then
    // every captions stream and camera path (with their captions and points), then every sample.
    // Stops with false at the first of these steps that fails. The book itself, its id, name and
    // extension stay, and so do objects that nothing of the above lists: stories not in the book,
    // channels not in a story, windows not in a channel, points and captions in no path or stream.
    // Loading the story from the project (which starts with DeleteAll) removes those remaining
    // objects too, of every kind, so that a reload gives back exactly the story that was saved.
    virtual bool DeleteAll() = 0;
};

// The story book: the ordered list of stories of the process. Type name "IDataStoryBook".
class IStory::IDataStoryBook : public IObject {
public:
    // Sets `*out` to the story at `index` and returns true; false with `*out` null when `index` is
    // not below the count (false, nothing written, when `out` is null).
    virtual bool GetStory(uint32_t index, IDataStory** out) const = 0;
    // The number of listed stories.
    virtual int GetStoryCount() const = 0;
    // Lists `story` before position `index` (`index` equal to the count appends). False, changing
    // nothing, for a null story or an index above the count. Duplicates are not checked.
    virtual bool InsertStory(uint32_t index, IDataStory* story) = 0;
    // Unlists the story at `index`, then deletes it with its channels and windows (DeleteStory
    // with cascade); that deletion's result is the result. False for an index not below the count.
    virtual bool RemoveStory(uint32_t index) = 0;
    // Empties the list, then deletes the stories it held one by one, in list order, as
    // RemoveStory does. At the first failed deletion it returns false: the stories not yet
    // deleted stay in the store, unlisted. True otherwise, also for an empty list.
    virtual bool RemoveAllStories() = 0;
    // A story book cannot be copied: always false.
    virtual bool CopyFrom(IDataStoryBook* other) = 0;
};

// A story: the ordered list of its channels. Type name "IDataStory".
class IStory::IDataStory : public IObject {
public:
    // The list operations behave as those of IDataStoryBook; removing a channel deletes it with
    // its time windows (DeleteChannel with cascade).
    virtual bool GetChannel(uint32_t index, IDataChannel** out) const = 0;
    virtual int GetChannelCount() const = 0;
    virtual bool InsertChannel(uint32_t index, IDataChannel* channel) = 0;
    virtual bool RemoveChannel(uint32_t index) = 0;
    virtual bool RemoveAllChannels() = 0;
    // Makes this story a deep copy of `other`: removes (and deletes) its own channels, then for
    // each channel of `other` creates a new channel in the store, copies it and lists it; then
    // copies the name and the extension, whose copy's result is the result. Ids are never copied.
    // A child whose copy fails stays in the store, unlisted, and the copy goes on; a child the
    // store cannot create makes the result false; a child of `other` destroyed before is not read,
    // its copy fails. Returns true at once, changing nothing, when `other` is this story; false
    // for null, for a story the library did not make and for one destroyed before.
    virtual bool CopyFrom(IDataStory* other) = 0;
};

// A channel: a time line of time windows. kCameraChannelKind marks a camera channel, whose windows
// place camera paths (the only kind a camera path sample accepts). Type name "IDataChannel".
class IStory::IDataChannel : public IObject {
public:
    // The kind, 0 at first. SetKind always succeeds.
    virtual int GetKind() const = 0;
    virtual bool SetKind(int kind) = 0;
    // A flag of the caller's own, false at first. SetFlag always succeeds.
    virtual bool GetFlag() const = 0;
    virtual bool SetFlag(bool flag) = 0;
    // The list operations behave as those of IDataStoryBook; removing a window deletes it.
    virtual bool GetTimeWindow(uint32_t index, IDataTimeWindow** out) const = 0;
    virtual int GetTimeWindowCount() const = 0;
    virtual bool InsertTimeWindow(uint32_t index, IDataTimeWindow* window) = 0;
    virtual bool RemoveTimeWindow(uint32_t index) = 0;
    virtual bool RemoveAllTimeWindows() = 0;
    // Empties the list without deleting anything. Always true.
    virtual bool DetachAllTimeWindows() = 0;
    // A deep copy as IDataStory::CopyFrom, which also copies the kind and the flag.
    virtual bool CopyFrom(IDataChannel* other) = 0;
};

// A time window: places the camera path or captions stream whose id is its target on its
// channel's time line, from StartTime on. Nothing checks that the target exists or fits the
// channel. Every value starts at 0 (the target at the null id); every setter succeeds.
// Type name "IDataTimeWindow".
class IStory::IDataTimeWindow : public IObject {
public:
    virtual GUID GetTargetID() const = 0;
    virtual bool SetTargetID(const GUID& target) = 0;
    // The window's start on the channel's time line; a sample adds it to every point time.
    virtual double GetStartTime() const = 0;
    virtual bool SetStartTime(double time) = 0;
    // Values of the caller's own.
    virtual double GetValue2() const = 0;
    virtual bool SetValue2(double value) = 0;
    virtual double GetValue3() const = 0;
    virtual bool SetValue3(double value) = 0;
    virtual double GetValue4() const = 0;
    virtual bool SetValue4(double value) = 0;
    virtual double GetValue5() const = 0;
    virtual bool SetValue5(double value) = 0;
    virtual double GetValue6() const = 0;
    virtual bool SetValue6(double value) = 0;
    // Copies the name, the target, the six values and then the extension, whose copy's result
    // is the result; the id is not copied. False for null and for a window the library did not
    // make or destroyed before; true at once for this window itself.
    virtual bool CopyFrom(IDataTimeWindow* other) = 0;
};

// A captions stream: the ordered list of its captions objects. Type name "IDataCaptionsStream".
class IStory::IDataCaptionsStream : public IObject {
public:
    // The list operations behave as those of IDataChannel; removing captions deletes them.
    virtual bool GetCaptions(uint32_t index, IDataCaptions** out) const = 0;
    virtual int GetCaptionsCount() const = 0;
    virtual bool InsertCaptions(uint32_t index, IDataCaptions* captions) = 0;
    virtual bool RemoveCaptions(uint32_t index) = 0;
    virtual bool RemoveAllCaptions() = 0;
    virtual bool DetachAllCaptions() = 0;
    // A deep copy as IDataStory::CopyFrom.
    virtual bool CopyFrom(IDataCaptionsStream* other) = 0;
};

// A captions object: two values and four bytes of the caller's own and an ordered list of caption
// entries, which it owns. Values start at 0; every setter succeeds. Type name "IDataCaptions".
class IStory::IDataCaptions : public IObject {
public:
    virtual double GetValueA() const = 0;
    virtual bool SetValueA(double value) = 0;
    virtual double GetValueB() const = 0;
    virtual bool SetValueB(double value) = 0;
    virtual OpaqueWord GetRawWord() const = 0;
    virtual bool SetRawWord(const OpaqueWord& word) = 0;
    // Resets `*out` to the default entry, then copies the entry at `index` into it and returns
    // true; false (with `*out` at the default) when `index` is not below the count. False,
    // nothing written, when `out` is null.
    virtual bool GetEntry(uint32_t index, CaptionEntry* out) const = 0;
    virtual int GetEntryCount() const = 0;
    // Inserts a copy of `entry` before position `index` (the count appends); false for an index
    // above the count.
    virtual bool InsertEntry(uint32_t index, const CaptionEntry& entry) = 0;
    // Erases the entry at `index`; false for an index not below the count.
    virtual bool RemoveEntry(uint32_t index) = 0;
    // Erases every entry. Always true.
    virtual bool ClearEntries() = 0;
    // Copies the name, both values, the raw word, the entries and then the extension, whose
    // copy's result is the result; the id is not copied. False for null and for captions the
    // library did not make or destroyed before; true at once for this object itself.
    virtual bool CopyFrom(IDataCaptions* other) = 0;
};

// A camera path: the ordered list of its points, kept in insertion order (never sorted by time).
// Type name "IDataCameraPath".
class IStory::IDataCameraPath : public IObject {
public:
    // The list operations behave as those of IDataChannel; removing a point deletes it.
    virtual bool GetPoint(uint32_t index, IDataCameraPathPoint** out) const = 0;
    virtual int GetPointCount() const = 0;
    virtual bool InsertPoint(uint32_t index, IDataCameraPathPoint* point) = 0;
    virtual bool RemovePoint(uint32_t index) = 0;
    virtual bool RemoveAllPoints() = 0;
    virtual bool DetachAllPoints() = 0;
    // A deep copy as IDataStory::CopyFrom.
    virtual bool CopyFrom(IDataCameraPath* other) = 0;
};

// A camera path point: a camera state at a time (0 and the default CameraState at first).
// Type name "IDataCameraPathPoint".
class IStory::IDataCameraPathPoint : public IObject {
public:
    virtual double GetTime() const = 0;
    // Always true.
    virtual bool SetTime(double time) = 0;
    // A copy of the point's camera state.
    virtual CameraState GetCamera() const = 0;
    // Always true.
    virtual bool SetCamera(const CameraState& camera) = 0;
    // Copies the name, the time, the camera and then the extension, whose copy's result is the
    // result; the id is not copied. False for null and for a point the library did not make or
    // destroyed before; true at once for this point itself.
    virtual bool CopyFrom(IDataCameraPathPoint* other) = 0;
};

// A camera path sample: the camera keys of one camera channel on its time line, and the camera
// states the host interpolates from them. Made by CreateCameraPathSample(""), never saved.
// Type name "ICameraPathSample".
class IStory::ICameraPathSample : public IObject {
public:
    // Collects the keys of a camera channel (kCameraChannelKind): for every time window in order,
    // the points of the camera path it targets, in point order, each at the window's start time
    // plus the point's time. The keys are not sorted; the duration becomes the time of the last key
    // collected (0 without keys). False, the sample unchanged, for null or a channel of another
    // kind. False too when a window's target is not a camera path (a missing object, a captions
    // stream, a story): the keys of the earlier windows are kept and the duration stays 0.
    // The keys are a snapshot: later changes to the channel or the paths need a new Build.
    virtual bool Build(IDataChannel* channel) = 0;
    // Drops every key and sets the duration to 0. Always true.
    virtual bool Reset() = 0;
    // Sets `*out` to the camera state that the host interpolates from the keys at `time`. When
    // there is no host or the host refuses, the result is false and `*out` holds the default
    // CameraState. False, nothing written, when `out` is null. How the state between keys is
    // made, and what a time outside the keys gives, is the host's rule (IAppHost slot 77). The
    // reference host (appsys-host) sorts the keys by time, runs one Catmull-Rom spline through
    // the positions and one through the targets, changes the field of view and the up direction
    // linearly from key to key, and clamps: before the first key and after the last the camera is
    // exactly that key's; without keys it refuses.
    virtual bool Sample(double time, CameraState* out) = 0;
    // Sets `point`'s camera to the state the host interpolates at `time` (starting from the
    // point's own camera, so what the host leaves alone keeps the point's values) and its time to
    // exactly `time`. False, the point unchanged, for a null point, without a host or when the
    // host refuses.
    virtual bool SampleToPoint(double time, IDataCameraPathPoint*& point) = 0;
    // The time of the last key of the last Build, in collection order (keys are not sorted, so
    // this is not always the largest time); 0 after Reset, for a new sample and after a Build
    // that failed part-way.
    virtual double GetDuration() const = 0;
};

// `object` seen as a camera path when its type name is exactly "IDataCameraPath" (case-sensitive);
// null for null and for any other object, also for one that gives that name without implementing
// IDataCameraPath.
inline IStory::IDataCameraPath* AsCameraPath(IObject* object) {
    if (object == nullptr || object->GetTypeName() != "IDataCameraPath") {
        return nullptr;
    }
    return dynamic_cast<IStory::IDataCameraPath*>(object);
}

// `object` seen as a story when its type name is exactly "IDataStory" (case-sensitive); null for
// null and for any other object, also for one that gives that name without implementing
// IDataStory.
inline IStory::IDataStory* AsStory(IObject* object) {
    if (object == nullptr || object->GetTypeName() != "IDataStory") {
        return nullptr;
    }
    return dynamic_cast<IStory::IDataStory*>(object);
}

} // namespace TAVRO::APP::System
