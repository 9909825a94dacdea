#include "host/reference/ReferenceHost.h"

#include <TAVRO/APP/DrawRecords3D.h>

#include <OgreManualObject.h>
#include <OgreSceneNode.h>

#include <cmath>
#include <limits>

// The host's side of the library's line, surface and mesh drawings: the scene origin and
// attaching the filled objects.
//
// The origin rule: world coordinates may be far from zero (survey coordinates), where single
// precision loses the detail of nearby points. As long as the host has no scene origin, the first
// point that a drawing brings whose coordinates single precision holds (FitOriginToPoints,
// FitOriginToGeometry, IScene::FitOriginToPoint) becomes the scene's zero; the scene origin is then
// the offset from world to scene, that point negated, and it stays. Every world point is converted
// to the scene frame by adding the offset in double precision before narrowing.

namespace TAVRO::Host {
namespace {

bool FloatHolds(double value) {
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

} // namespace

// Slot 24. A world point in the scene frame: plus the scene origin's offset (zero while there is
// none), in double precision, then narrowed to single precision.
Ogre::Vector3 CReferenceHost::ConvertWorldPoint(double x, double y, double z) {
    return Ogre::Vector3(static_cast<Ogre::Real>(x + sceneOffset_[0]),
                         static_cast<Ogre::Real>(y + sceneOffset_[1]),
                         static_cast<Ogre::Real>(z + sceneOffset_[2]));
}

// Slot 64. Without an origin yet, the first point whose coordinates single precision holds
// becomes the scene's zero (the offset is that point negated); true when there is an origin
// afterwards. A point beyond single precision (x = 1e300) is never the origin: the origin is
// also handed out in single precision, and a scene frame about it would hold nothing.
bool CReferenceHost::FitOriginToPoints(const std::vector<System::MeshVertex>& points) {
    for (const System::MeshVertex& p : points) {
        if (hasOrigin_) {
            break;
        }
        if (FloatHolds(p.x) && FloatHolds(p.y) && FloatHolds(p.z)) {
            sceneOffset_[0] = -p.x;
            sceneOffset_[1] = -p.y;
            sceneOffset_[2] = -p.z;
            hasOrigin_ = true;
        }
    }
    return hasOrigin_;
}

// Slot 65. As slot 64, with the vertices of the geometry's parts in order.
bool CReferenceHost::FitOriginToGeometry(const System::SurfaceGeometry& geometry) {
    for (const System::MeshPart& part : geometry.parts) {
        for (const std::vector<System::MeshVertex>& block : part.vertexBlocks) {
            if (hasOrigin_) {
                return true;
            }
            FitOriginToPoints(block);
        }
    }
    return hasOrigin_;
}

// Slot 62. Attaches the line drawing's manual object to its node; false for a missing object or
// node, or an object attached elsewhere already. The path's host value, the name and the flags
// mean nothing to this host.
bool CReferenceHost::AttachLineObject(const System::LinePath&, Ogre::ManualObject* object,
                                      const std::string&, Ogre::SceneNode* node, int32_t) {
    if (object == nullptr || node == nullptr || object->isAttached()) {
        return false;
    }
    node->attachObject(object);
    return true;
}

// Slot 63. As slot 62 for a surface drawing; the geometry's name and host value mean nothing to
// this host.
bool CReferenceHost::AttachSurfaceObject(const System::SurfaceGeometry&, Ogre::ManualObject* object,
                                         const std::string&, Ogre::SceneNode* node, int32_t) {
    if (object == nullptr || node == nullptr || object->isAttached()) {
        return false;
    }
    node->attachObject(object);
    return true;
}

} // namespace TAVRO::Host
