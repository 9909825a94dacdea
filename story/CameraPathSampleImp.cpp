/*
 * Flattens the time windows of a camera channel into one list of camera keys on a common time
 * line, then samples that list at any time. Build follows each window to its target path and
 * appends the path's points, shifted by the window's start. Sampling leaves the interpolation to
 * the current host and copies the result to a camera state or an existing path point. Build has to
 * succeed before samples mean anything.
 */
#include "story/CameraPathSampleImp.h"

#include "services/Services.h"
#include "services/SingleInstance.h"
#include "story/DataCameraPathPointImp.h"
#include "story/DataTimeWindowImp.h"
#include "story/ObjectCopy.h"

#include <TAVRO/APP/IAppHost.h>

#include <algorithm>
#include <exception>
#include <utility>

namespace TAVRO::APP::System {

bool CStoryImp::CCameraPathSampleImp::Build(IDataChannel* channel) {
    if (channel == nullptr || channel->GetKind() != kCameraChannelKind) {
        return false;
    }
    // The new keys go to a buffer made while the old one is still held, so that a host keeping
    // work between samples of one key list sees by the buffer that the list was built again.
    CameraKeyList previous;
    previous.swap(keys_);
    // The swap has already emptied keys_; this also clears the duration, which stays 0 if the
    // build stops early.
    Reset();
    try {
        // At least one element is reserved so that a buffer exists even after an empty list; being
        // allocated while previous holds the old one, it has a different address.
        keys_.reserve(std::max<std::size_t>(previous.size(), 1));
    } catch (const std::exception&) {
        return false;
    }
    CStoryImp* store = SingleInstance<CStoryImp>::Get();
    const int windowCount = channel->GetTimeWindowCount();
    for (int i = 0; i < windowCount; ++i) {
        IDataTimeWindow* listed = nullptr;
        if (!channel->GetTimeWindow(static_cast<uint32_t>(i), &listed)) {
            return false;
        }
        // A window or point the store destroyed while still listed is not read.
        IDataTimeWindow* window = LibraryObject<CDataTimeWindowImp>(listed);
        if (window == nullptr) {
            return false;
        }
        IObject* target = nullptr;
        if (!store->FindObject(window->GetTargetID(), &target) || target == nullptr) {
            return false;
        }
        IDataCameraPath* path = AsCameraPath(target);
        if (path == nullptr || !AppendPathKeys(window, path)) {
            return false;
        }
    }
    if (!keys_.empty()) {
        // The duration is the time of the last key appended, not a searched maximum, so it relies
        // on windows and points being listed in time order.
        duration_ = keys_.back().time;
    }
    return true;
}

bool CStoryImp::CCameraPathSampleImp::AppendPathKeys(IDataTimeWindow* window,
                                                     IDataCameraPath* path) {
    const int pointCount = path->GetPointCount();
    for (int j = 0; j < pointCount; ++j) {
        IDataCameraPathPoint* listed = nullptr;
        if (!path->GetPoint(static_cast<uint32_t>(j), &listed)) {
            return false;
        }
        IDataCameraPathPoint* point = LibraryObject<CDataCameraPathPointImp>(listed);
        if (point == nullptr) {
            return false;
        }
        CameraKey key;
        key.id = point->GetID();
        const double start = window->GetStartTime();
        // Point times count from the window's start: a point at 4 in a window starting at 10
        // becomes a key at 14.
        key.time = start + point->GetTime();
        try {
            key.name = point->GetName();
            key.camera = point->GetCamera();
            keys_.push_back(std::move(key));
        } catch (const std::exception&) {
            return false;
        }
    }
    return true;
}

bool CStoryImp::CCameraPathSampleImp::Reset() {
    keys_.clear();
    duration_ = 0.0;
    return true;
}

bool CStoryImp::CCameraPathSampleImp::Interpolate(double time, CameraKey* record) const {
    IAppHost* host = Services::CurrentHost();
    if (host == nullptr) {
        return false;
    }
    // The host receives the address of the member list, not a copy, so it can recognise the buffer
    // that Build made.
    return host->InterpolateCameraKeys(&keys_, time, record);
}

bool CStoryImp::CCameraPathSampleImp::Sample(double time, CameraState* out) {
    if (out == nullptr) {
        return false;
    }
    *out = CameraState();
    // The interpolation writes to a local key, so a failure leaves the caller with the default
    // state set above.
    CameraKey record;
    if (!Interpolate(time, &record)) {
        return false;
    }
    *out = record.camera;
    return true;
}

bool CStoryImp::CCameraPathSampleImp::SampleToPoint(double time, IDataCameraPathPoint*& point) {
    if (point == nullptr) {
        return false;
    }
    CameraKey record;
    // The point's own camera is the starting value, so whatever the host leaves unwritten keeps
    // the point's setting.
    record.camera = point->GetCamera();
    if (!Interpolate(time, &record)) {
        return false;
    }
    // The camera is set first; if the point refuses it, its time is not changed.
    if (!point->SetCamera(record.camera)) {
        return false;
    }
    return point->SetTime(time);
}

} // namespace TAVRO::APP::System
