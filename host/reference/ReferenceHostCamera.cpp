#include "host/reference/ReferenceHost.h"

#include "host/reference/CameraKeyInterpolator.h"

#include <OgreCamera.h>
#include <OgreQuaternion.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>

#include <cmath>

namespace TAVRO::Host {
namespace {

// The scene's up direction: scenes of this system stand on the XY plane.
const Ogre::Vector3 kSceneUp = Ogre::Vector3::UNIT_Z;
const char* const kCameraResourceName = "TavroAppHostViewCamera";

bool IsUsable(const Ogre::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

bool CReferenceHost::PlaceCamera(const Ogre::Vector3& position, const Ogre::Vector3& target,
                                 const Ogre::Vector3& up) {
    if (scene_.camera == nullptr || scene_.cameraNode == nullptr || !IsUsable(position) ||
        !IsUsable(target) || !IsUsable(up)) {
        return false;
    }
    const Ogre::Vector3 view = target - position;
    const float distance = view.length();
    if (!std::isfinite(distance)) {
        // Too far apart for single precision: the orientation would not be a number.
        return false;
    }
    scene_.cameraNode->setPosition(position);
    if (!(distance > 0.0f)) {
        // No direction to look in: the camera keeps its orientation.
        return true;
    }
    targetDistance_ = distance;
    const Ogre::Vector3 back = -view / distance;
    Ogre::Vector3 right = up.crossProduct(back);
    if (right.squaredLength() < 1e-12f) {
        right = kSceneUp.crossProduct(back);
    }
    if (right.squaredLength() < 1e-12f) {
        right = Ogre::Vector3::UNIT_Y.crossProduct(back);
    }
    right.normalise();
    const Ogre::Vector3 cameraUp = back.crossProduct(right);
    scene_.cameraNode->setOrientation(Ogre::Quaternion(right, cameraUp, back));
    return true;
}

// Slot 5. Fits the camera's aspect ratio to the viewport after a switch to perspective.
bool CReferenceHost::SyncPerspectiveCamera() {
    if (scene_.camera == nullptr) {
        return false;
    }
    if (scene_.viewport != nullptr && scene_.viewport->getActualHeight() > 0) {
        scene_.camera->setAspectRatio(static_cast<Ogre::Real>(scene_.viewport->getActualWidth()) /
                                      static_cast<Ogre::Real>(scene_.viewport->getActualHeight()));
    }
    return true;
}

// Slot 6. The waiting resource that guards the view camera.
std::string CReferenceHost::GetWaitingResourceName() {
    return kCameraResourceName;
}

// Slot 8. The view camera, or null without a scene.
Ogre::Camera* CReferenceHost::GetCamera() {
    return scene_.camera;
}

// Slot 9. Places the view camera; a zero up vector (or one along the view) means the scene's up.
bool CReferenceHost::SetCameraFrame(float positionX, float positionY, float positionZ,
                                    float targetX, float targetY, float targetZ, float upX,
                                    float upY, float upZ) {
    return PlaceCamera(Ogre::Vector3(positionX, positionY, positionZ),
                       Ogre::Vector3(targetX, targetY, targetZ), Ogre::Vector3(upX, upY, upZ));
}

// Slot 10. Position, target (at the distance last set ahead of the camera) and, in the three
// further values, the camera's up direction.
bool CReferenceHost::GetCameraFrame(float* positionX, float* positionY, float* positionZ,
                                    float* targetX, float* targetY, float* targetZ, float* extra1,
                                    float* extra2, float* extra3) {
    if (scene_.camera == nullptr) {
        return false;
    }
    const Ogre::Vector3 position = scene_.camera->getDerivedPosition();
    const Ogre::Vector3 target = position + scene_.camera->getDerivedDirection() * targetDistance_;
    const Ogre::Vector3 up = scene_.camera->getDerivedUp();
    float* const out[9] = {positionX, positionY, positionZ, targetX, targetY,
                           targetZ,   extra1,    extra2,    extra3};
    const float values[9] = {position.x, position.y, position.z, target.x, target.y,
                             target.z,   up.x,       up.y,       up.z};
    for (int i = 0; i < 9; ++i) {
        if (out[i] != nullptr) {
            *out[i] = values[i];
        }
    }
    return true;
}

// Slot 11. Counts the library's changes of the view camera; true for the view camera.
bool CReferenceHost::CameraChanged(Ogre::Camera* camera, int32_t) {
    if (camera == nullptr || camera != scene_.camera) {
        return false;
    }
    ++cameraChanges_;
    return true;
}

// Slot 12. The camera's vertical field of view in radians.
bool CReferenceHost::GetFieldOfView(double* fieldOfView) {
    if (scene_.camera == nullptr || fieldOfView == nullptr) {
        return false;
    }
    *fieldOfView = scene_.camera->getFOVy().valueRadians();
    return true;
}

// Slot 13. Moves the camera, with its target, by (a, b, c) scene units.
bool CReferenceHost::HostCameraOpA(int32_t a, int32_t b, int32_t c) {
    if (scene_.camera == nullptr || scene_.cameraNode == nullptr) {
        return false;
    }
    scene_.cameraNode->translate(Ogre::Vector3(
        static_cast<Ogre::Real>(a), static_cast<Ogre::Real>(b), static_cast<Ogre::Real>(c)));
    return true;
}

// Slot 14. Turns the camera in place: a degrees about the scene's up, then b degrees up or down
// and c degrees of roll about its own axes.
bool CReferenceHost::HostCameraOpB(int32_t a, int32_t b, int32_t c) {
    if (scene_.camera == nullptr) {
        return false;
    }
    const Ogre::Vector3 position = scene_.camera->getDerivedPosition();
    Ogre::Vector3 direction = scene_.camera->getDerivedDirection();
    Ogre::Vector3 up = scene_.camera->getDerivedUp();
    const Ogre::Quaternion yaw(Ogre::Degree(static_cast<Ogre::Real>(a)), kSceneUp);
    direction = yaw * direction;
    up = yaw * up;
    const Ogre::Vector3 right = direction.crossProduct(up).normalisedCopy();
    const Ogre::Quaternion pitch(Ogre::Degree(static_cast<Ogre::Real>(b)), right);
    direction = pitch * direction;
    up = pitch * up;
    const Ogre::Quaternion roll(Ogre::Degree(static_cast<Ogre::Real>(c)), -direction);
    up = roll * up;
    return PlaceCamera(position, position + direction * targetDistance_, up);
}

// Slot 77. Interpolates the keys in time order with OGRE splines (CameraKeyInterpolator.h);
// false for a missing or empty list.
bool CReferenceHost::InterpolateCameraKeys(const std::vector<System::CameraKey>* keys, double time,
                                           System::CameraKey* result) {
    if (keys == nullptr || result == nullptr) {
        return false;
    }
    return Host::InterpolateCameraKeys(*keys, time, result->camera);
}

} // namespace TAVRO::Host
