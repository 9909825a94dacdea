#pragma once

#include "story/ObjectImp.h"
#include "story/StoryImp.h"

#include <TAVRO/APP/StoryRecords.h>

namespace TAVRO::APP::System {

// A camera path sample: the camera keys of one camera channel, and the camera states that the
// host's InterpolateCameraKeys makes of them.
class CStoryImp::CCameraPathSampleImp : public CObjectImp<ICameraPathSample> {
public:
    std::string GetTypeName() const override { return "ICameraPathSample"; }
    bool Build(IDataChannel* channel) override;
    bool Reset() override;
    bool Sample(double time, CameraState* out) override;
    bool SampleToPoint(double time, IDataCameraPathPoint*& point) override;
    double GetDuration() const override { return duration_; }

    const CameraKeyList& Keys() const { return keys_; }

private:
    bool AppendPathKeys(IDataTimeWindow* window, IDataCameraPath* path);
    // The host's interpolation at `time` into `*record`; false without a host or on its refusal.
    bool Interpolate(double time, CameraKey* record) const;

    CameraKeyList keys_;
    double duration_ = 0.0;
};

} // namespace TAVRO::APP::System
