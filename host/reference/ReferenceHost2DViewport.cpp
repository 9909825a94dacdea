#include "host/reference/ReferenceHost.h"

#include <TAVRO/APP/I2DDrawTools.h>

#include <OgreCamera.h>
#include <OgreMatrix4.h>
#include <OgreRay.h>
#include <OgreViewport.h>

#include <cmath>

// The view's geometry as the 2D drawing service sees it: its size and the mapping between scene
// points and viewport pixels.

namespace TAVRO::Host {
namespace {

bool Finite(const Ogre::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

// Slot 38. The view's size in pixels; false without a viewport.
bool CReferenceHost::GetViewportSize(int32_t* width, int32_t* height) {
    if (scene_.viewport == nullptr || width == nullptr || height == nullptr) {
        return false;
    }
    *width = scene_.viewport->getActualWidth();
    *height = scene_.viewport->getActualHeight();
    return true;
}

// Slot 60. Maps between scene points and the view through the view camera (the library takes
// the world side to and from the scene frame). With c = 0, `a` is a scene point and `b` becomes
// its viewport position: x and y in pixels from the top left corner, z its depth (the distance
// in front of the camera along the view direction); false for a point not in front of the
// camera. With c = 1 the other way round: `a` is a viewport position with its depth and `b` the
// scene point there. Any other c, no camera or viewport, or a value that
// is not finite: false, `b` untouched.
bool CReferenceHost::MapScreenPoint(const Ogre::Vector3& a, Ogre::Vector3& b, int32_t c) {
    Ogre::Camera* camera = scene_.camera;
    if (camera == nullptr || scene_.viewport == nullptr || !Finite(a)) {
        return false;
    }
    const Ogre::Real width = static_cast<Ogre::Real>(scene_.viewport->getActualWidth());
    const Ogre::Real height = static_cast<Ogre::Real>(scene_.viewport->getActualHeight());
    if (!(width > 0) || !(height > 0)) {
        return false;
    }
    const Ogre::Vector3 eye = camera->getDerivedPosition();
    const Ogre::Vector3 forward = camera->getDerivedDirection();
    Ogre::Vector3 result;
    if (c == System::kMapWorldToViewport) {
        const Ogre::Vector3& point = a;
        const Ogre::Real depth = (point - eye).dotProduct(forward);
        if (!(depth > 0)) {
            return false;
        }
        const Ogre::Vector3 device =
            camera->getProjectionMatrix() * (camera->getViewMatrix(true) * point);
        result =
            Ogre::Vector3((device.x + 1) * 0.5f * width, (1 - device.y) * 0.5f * height, depth);
    } else if (c == System::kMapViewportToWorld) {
        const Ogre::Ray ray = camera->getCameraToViewportRay(a.x / width, a.y / height);
        const Ogre::Real along = ray.getDirection().dotProduct(forward);
        if (!(std::fabs(along) > 1e-6f)) {
            return false;
        }
        const Ogre::Real startDepth = (ray.getOrigin() - eye).dotProduct(forward);
        const Ogre::Vector3 point = ray.getPoint((a.z - startDepth) / along);
        result = point;
    } else {
        return false;
    }
    if (!Finite(result)) {
        return false;
    }
    b = result;
    return true;
}

} // namespace TAVRO::Host
