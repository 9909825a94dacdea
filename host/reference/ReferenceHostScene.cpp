#include "host/reference/ReferenceHost.h"

#include <TAVRO/APP/DrawRecords3D.h>

#include <OgreAxisAlignedBox.h>
#include <OgreEntity.h>
#include <OgreRay.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSceneQuery.h>

#include <cmath>
#include <limits>

namespace TAVRO::Host {
namespace {

// The ground plane that ray mode 0 falls back to: z = 0.
const Ogre::Plane kGround(Ogre::Vector3::UNIT_Z, 0.0f);

Ogre::SceneNode* FindNode(Ogre::SceneManager* scene, const std::string& name) {
    if (scene == nullptr || name.empty() || !scene->hasSceneNode(name)) {
        return nullptr;
    }
    return scene->getSceneNode(name);
}

// The entity, or else the manual object, of that name: the scene items with names of their own.
Ogre::MovableObject* FindItem(Ogre::SceneManager* scene, const std::string& name) {
    if (scene == nullptr || name.empty()) {
        return nullptr;
    }
    if (scene->hasEntity(name)) {
        return scene->getEntity(name);
    }
    if (scene->hasManualObject(name)) {
        return scene->getManualObject(name);
    }
    return nullptr;
}

bool IsObstacle(const Ogre::MovableObject& object) {
    const Ogre::String& type = object.getMovableType();
    return type != "Camera" && type != "Light";
}

} // namespace

// Slot 7. The scene manager of the host's scene, or null without one.
Ogre::SceneManager* CReferenceHost::GetSceneManager() {
    return scene_.sceneManager;
}

// Slot 15. The number of nodes directly below the scene's root node; 0 without a scene.
int32_t CReferenceHost::HostSceneValueA() {
    if (scene_.sceneManager == nullptr) {
        return 0;
    }
    return static_cast<int32_t>(scene_.sceneManager->getRootSceneNode()->getChildren().size());
}

// Slot 16. The reference host has no scene operation B: the value comes back unchanged.
int32_t CReferenceHost::HostSceneOpB(int32_t value) {
    return value;
}

// Slot 17. The nearest object whose bounding box the ray meets (a: OGRE query mask, 0 for all;
// b: not used); in mode 0 the ground plane z = 0 is hit when no object is.
bool CReferenceHost::RayQuery(int32_t a, const Ogre::Ray& ray, Ogre::Vector3& hit, int32_t,
                              int32_t mode) {
    if (scene_.sceneManager == nullptr) {
        return false;
    }
    const uint32_t mask = a == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(a);
    // The query reads the objects' cached world bounds; outside a frame they are brought up to
    // date here.
    scene_.sceneManager->getRootSceneNode()->_update(true, false);
    Ogre::RaySceneQuery* query = scene_.sceneManager->createRayQuery(ray, mask);
    // Every kind of object (entities, manual objects, billboards, ...) but cameras and lights,
    // which are no obstacles.
    query->setQueryTypeMask(0xFFFFFFFFu);
    query->setSortByDistance(true);
    float nearest = std::numeric_limits<float>::infinity();
    for (const Ogre::RaySceneQueryResultEntry& entry : query->execute()) {
        if (entry.movable != nullptr && IsObstacle(*entry.movable)) {
            nearest = entry.distance;
            break;
        }
    }
    scene_.sceneManager->destroyQuery(query);
    if (std::isinf(nearest) && mode == 0) {
        const std::pair<bool, Ogre::Real> ground = ray.intersects(kGround);
        if (ground.first && ground.second >= 0.0f) {
            nearest = ground.second;
        }
    }
    if (std::isinf(nearest)) {
        return false;
    }
    hit = ray.getPoint(nearest);
    return true;
}

// Slot 20. The world bounding box of the scene node, or else the entity or manual object, called
// `name`.
bool CReferenceHost::GetNamedBounds(const std::string& name, Ogre::AxisAlignedBox& bounds) {
    if (Ogre::SceneNode* node = FindNode(scene_.sceneManager, name)) {
        return GetNodeBounds(node, bounds);
    }
    Ogre::MovableObject* object = FindItem(scene_.sceneManager, name);
    if (object == nullptr || !object->isAttached()) {
        return false;
    }
    object->getParentSceneNode()->_update(true, false);
    const Ogre::AxisAlignedBox& box = object->getWorldBoundingBox(true);
    if (box.isNull()) {
        return false;
    }
    bounds = box;
    return true;
}

// Slot 21. The scene node called `name`.
bool CReferenceHost::FindSceneNode(const std::string& name, Ogre::SceneNode*& node) {
    node = FindNode(scene_.sceneManager, name);
    return node != nullptr;
}

// Slot 22. True once an origin was fitted (FitOriginToPoints / FitOriginToGeometry).
bool CReferenceHost::HasSceneOrigin() {
    return hasOrigin_;
}

// Slot 23. The scene origin, the offset from world to scene coordinates, in single precision;
// false while there is none.
bool CReferenceHost::GetSceneOriginFloats(float* x, float* y, float* z) {
    if (!hasOrigin_) {
        return false;
    }
    float* const out[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        if (out[i] != nullptr) {
            *out[i] = static_cast<float>(sceneOffset_[i]);
        }
    }
    return true;
}

// Slot 25. The reference host has no scene operation C: always 0.
int32_t CReferenceHost::HostSceneOpC(int32_t, int32_t, int32_t) {
    return 0;
}

} // namespace TAVRO::Host
