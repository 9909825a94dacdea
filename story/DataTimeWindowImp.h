#pragma once

#include "story/ObjectImp.h"
#include "story/StoryImp.h"

#include <TAVRO/PLATFORM/Guid.h>

namespace TAVRO::APP::System {

// A time window: places the camera path or captions stream named by its target id on its
// channel's time line.
class CStoryImp::CDataTimeWindowImp : public CObjectImp<IDataTimeWindow> {
public:
    using CObjectImp<IDataTimeWindow>::CObjectImp;

    std::string GetTypeName() const override { return "IDataTimeWindow"; }
    GUID GetTargetID() const override { return target_; }
    bool SetTargetID(const GUID& target) override {
        target_ = target;
        return true;
    }
    double GetStartTime() const override { return values_[0]; }
    bool SetStartTime(double time) override { return Set(0, time); }
    double GetValue2() const override { return values_[1]; }
    bool SetValue2(double value) override { return Set(1, value); }
    double GetValue3() const override { return values_[2]; }
    bool SetValue3(double value) override { return Set(2, value); }
    double GetValue4() const override { return values_[3]; }
    bool SetValue4(double value) override { return Set(3, value); }
    double GetValue5() const override { return values_[4]; }
    bool SetValue5(double value) override { return Set(4, value); }
    double GetValue6() const override { return values_[5]; }
    bool SetValue6(double value) override { return Set(5, value); }
    bool CopyFrom(IDataTimeWindow* other) override;

    // Back to a new window's values with the null id, before loading reads into it.
    void ResetToDefaults();

private:
    bool Set(int which, double value) {
        values_[which] = value;
        return true;
    }

    GUID target_ = TAVRO::Platform::kNullGuid;
    // StartTime, then Value2 ... Value6.
    double values_[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
};

} // namespace TAVRO::APP::System
