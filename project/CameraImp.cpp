#include "project/CameraImp.h"

#include "project/OgrePoint3.h"
#include "services/Services.h"

#include <TAVRO/APP/IAppHost.h>
#include <TAVRO/TOOLS/CWaitingResource.h>

#include <OgreCamera.h>

namespace TAVRO::APP::System {
namespace {

// Camera users wait for each other without limit.
constexpr double kCameraWaitTimeout = -1.0;

// Owns the host's camera waiting resource from construction to destruction, when it could be
// owned at all.
class CameraResourceHold {
public:
    explicit CameraResourceHold(IAppHost& host)
        : owned_(resource_.WaitingUntilOwn(host.GetWaitingResourceName(), kCameraWaitTimeout)) {}
    CameraResourceHold(const CameraResourceHold&) = delete;
    CameraResourceHold& operator=(const CameraResourceHold&) = delete;

    bool Owned() const { return owned_; }

private:
    Tools::CWaitingResource resource_{""};
    bool owned_;
};

void SwitchProjection(Ogre::Camera& camera, Ogre::ProjectionType type) {
    camera.setProjectionType(type);
    // setProjectionType only marks the frustum out of date. getFrustumPlanes() rebuilds the
    // view, both projection matrices (the render system's included) and the culling planes at
    // once, so the new projection is in force before the host next culls, picks or draws.
    camera.getFrustumPlanes();
}

bool HostCameraOp(bool (IAppHost::*op)(int32_t, int32_t, int32_t), int32_t a, int32_t b,
                  int32_t c) {
    IAppHost* host = Services::CurrentHost();
    if (host == nullptr) {
        return false;
    }
    CameraResourceHold hold(*host);
    return hold.Owned() && (host->*op)(a, b, c);
}

} // namespace

bool CCameraImp::GetCamera(CameraState* state) {
    IAppHost* host = Services::CurrentHost();
    if (host == nullptr || state == nullptr) {
        return false;
    }
    CameraResourceHold hold(*host);
    if (!hold.Owned()) {
        return false;
    }
    state->UpEnabled = false;
    Ogre::Camera* camera = host->GetCamera();
    if (camera == nullptr) {
        return false;
    }
    float position[3] = {0.0f, 0.0f, 0.0f};
    float target[3] = {0.0f, 0.0f, 0.0f};
    float unused[3] = {0.0f, 0.0f, 0.0f};
    if (!host->GetCameraFrame(&position[0], &position[1], &position[2], &target[0], &target[1],
                              &target[2], &unused[0], &unused[1], &unused[2])) {
        return false;
    }
    // The world up direction: with OGRE 1.12 the camera hangs on a scene node that carries its
    // orientation, so the camera's own (deprecated) getUp would miss the node's turn.
    state->Up = ToPoint3(camera->getRealUp());
    state->Position = Point3{position[0], position[1], position[2]};
    state->Target = Point3{target[0], target[1], target[2]};
    if (camera->getProjectionType() != Ogre::PT_PERSPECTIVE) {
        state->FieldOfView = 0.0;
        return true;
    }
    return host->GetFieldOfView(&state->FieldOfView);
}

bool CCameraImp::SetCamera(const CameraState* state) {
    IAppHost* host = Services::CurrentHost();
    if (host == nullptr || state == nullptr) {
        return false;
    }
    CameraResourceHold hold(*host);
    if (!hold.Owned()) {
        return false;
    }
    Ogre::Camera* camera = host->GetCamera();
    if (camera == nullptr) {
        return false;
    }
    const Ogre::Vector3 position = ToOgreVector(state->Position);
    const Ogre::Vector3 target = ToOgreVector(state->Target);
    const Ogre::Vector3 up = state->UpEnabled ? ToOgreVector(state->Up) : Ogre::Vector3::ZERO;
    // A frame the host refuses (a NaN position, say) left the camera where it was.
    if (!host->SetCameraFrame(position.x, position.y, position.z, target.x, target.y, target.z,
                              up.x, up.y, up.z)) {
        return false;
    }
    if (state->FieldOfView == 0.0) {
        if (camera->getProjectionType() != Ogre::PT_ORTHOGRAPHIC) {
            SwitchProjection(*camera, Ogre::PT_ORTHOGRAPHIC);
        }
    } else {
        if (camera->getProjectionType() != Ogre::PT_PERSPECTIVE) {
            SwitchProjection(*camera, Ogre::PT_PERSPECTIVE);
        }
        if (!host->SyncPerspectiveCamera()) {
            return false;
        }
    }
    host->CameraChanged(camera, 0);
    return true;
}

bool CCameraImp::CameraOpA(int32_t a, int32_t b, int32_t c) {
    return HostCameraOp(&IAppHost::HostCameraOpA, a, b, c);
}

bool CCameraImp::CameraOpB(int32_t a, int32_t b, int32_t c) {
    return HostCameraOp(&IAppHost::HostCameraOpB, a, b, c);
}

} // namespace TAVRO::APP::System
