#pragma once

#include <TAVRO/APP/ICamera.h>

namespace TAVRO::APP::System {

// The camera service (SingleInstance<CCameraImp>, entry 2 of the service table). It holds no
// state: every operation owns the host's camera waiting resource for its whole run and works on
// the host's Ogre::Camera and host camera operations. See ICamera.h for the operations.
class CCameraImp : public ICamera {
public:
    CCameraImp() = default;

    bool GetCamera(CameraState* state) override;
    bool SetCamera(const CameraState* state) override;
    bool CameraOpA(int32_t a, int32_t b, int32_t c) override;
    bool CameraOpB(int32_t a, int32_t b, int32_t c) override;
};

} // namespace TAVRO::APP::System
