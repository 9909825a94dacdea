#pragma once

#include "story/ObjectImp.h"
#include "story/StoryImp.h"

#include <TAVRO/APP/StoryRecords.h>

namespace TAVRO::APP::System {

// A camera path point: a camera state at a time.
class CStoryImp::CDataCameraPathPointImp final : public CObjectImp<IDataCameraPathPoint> {
public:
    using CObjectImp<IDataCameraPathPoint>::CObjectImp;

    std::string GetTypeName() const override { return "IDataCameraPathPoint"; }
    double GetTime() const override { return time_; }
    bool SetTime(double time) override {
        time_ = time;
        return true;
    }
    CameraState GetCamera() const override { return camera_; }
    bool SetCamera(const CameraState& camera) override {
        camera_ = camera;
        return true;
    }
    bool CopyFrom(IDataCameraPathPoint* other) override;

    // Back to a new point's values with the null id, before loading reads into it.
    void ResetToDefaults();

private:
    double time_ = 0.0;
    CameraState camera_;
};

} // namespace TAVRO::APP::System
