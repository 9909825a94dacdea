/*
 * Collects pointers to scene objects and names of managed resources, then gives them up together
 * in ReleaseRecorded. Scene objects are destroyed through the current host's scene manager, named
 * resources are removed from OGRE's own managers. An exception in one guarded step turns the
 * result false but does not keep the remaining entries from being handled. Each list is emptied
 * before its entries are worked on, so a second release does not touch them again.
 */
#include "draw/OgreResourceCollector.h"

#include "services/Services.h"

#include <TAVRO/APP/IAppHost.h>

#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreSceneManager.h>
#include <OgreTextureManager.h>

#include <utility>

namespace TAVRO::APP::System {
namespace {

// Runs `call`; an exception turns `result` false and goes no further.
template <class Call> bool Guarded(bool& result, Call&& call) {
    try {
        call();
        return true;
    } catch (...) {
        // Only ever lowered: a later success does not raise it, so one failure among many calls
        // shows in the final answer.
        result = false;
        return false;
    }
}

// Detaches each object (skipping null entries) and destroys it unless its detaching threw.
template <class Object, class Destroy>
void DetachAndDestroy(std::vector<Object*>& objects, bool& result, Destroy&& destroy) {
    std::vector<Object*> taken;
    taken.swap(objects);
    for (Object* object : taken) {
        if (object == nullptr) {
            continue;
        }
        // An object that could not be detached may still be known to its parent node, which
        // destroying it could leave with a dangling pointer.
        if (Guarded(result, [&] { object->detachFromParent(); })) {
            Guarded(result, [&] { destroy(object); });
        }
    }
}

// Removes each named resource that `manager` still has.
void RemoveExisting(std::vector<std::string>& names, Ogre::ResourceManager& manager, bool& result) {
    std::vector<std::string> taken;
    taken.swap(names);
    for (const std::string& name : taken) {
        Guarded(result, [&] {
            // A name that is already gone is no failure, and a name recorded twice is removed
            // once.
            if (manager.resourceExists(name)) {
                manager.remove(name);
            }
        });
    }
}

} // namespace

// Null is accepted and skipped on release. Record an object only once: release would touch the
// second entry after destroying the first.
void COgreResourceCollector_I3DDrawTools_DrawingsNode::AddBillboardSet(Ogre::BillboardSet* set) {
    billboardSets_.push_back(set);
}

void COgreResourceCollector_I3DDrawTools_DrawingsNode::AddTextureName(std::string name) {
    textureNames_.push_back(std::move(name));
}

void COgreResourceCollector_I3DDrawTools_DrawingsNode::AddManualObject(Ogre::ManualObject* object) {
    manualObjects_.push_back(object);
}

void COgreResourceCollector_I3DDrawTools_DrawingsNode::AddSecondTextureName(std::string name) {
    secondTextureNames_.push_back(std::move(name));
}

// Released like the other manual objects, but ahead of them and of the billboard sets.
void COgreResourceCollector_I3DDrawTools_DrawingsNode::AddEarlyManualObject(
    Ogre::ManualObject* object) {
    earlyManualObjects_.push_back(object);
}

void COgreResourceCollector_I3DDrawTools_DrawingsNode::AddEntity(Ogre::Entity* entity) {
    entities_.push_back(entity);
}

void COgreResourceCollector_I3DDrawTools_DrawingsNode::AddMaterialName(std::string name) {
    materialNames_.push_back(std::move(name));
}

void COgreResourceCollector_I3DDrawTools_DrawingsNode::AddMeshName(std::string name) {
    meshNames_.push_back(std::move(name));
}

bool COgreResourceCollector_I3DDrawTools_DrawingsNode::ReleaseRecorded() {
    IAppHost* host = Services::CurrentHost();
    Ogre::SceneManager* scene = host != nullptr ? host->GetSceneManager() : nullptr;
    if (scene == nullptr) {
        // Nothing is destroyed or removed on this path; the entries are only dropped, so a later
        // call has nothing left to retry.
        Clear();
        return false;
    }
    bool result = true;
    DetachAndDestroy(earlyManualObjects_, result,
                     [scene](Ogre::ManualObject* object) { scene->destroyManualObject(object); });
    DetachAndDestroy(billboardSets_, result,
                     [scene](Ogre::BillboardSet* set) { scene->destroyBillboardSet(set); });
    DetachAndDestroy(manualObjects_, result,
                     [scene](Ogre::ManualObject* object) { scene->destroyManualObject(object); });

    std::vector<std::string> meshes;
    meshes.swap(meshNames_);
    for (const std::string& name : meshes) {
        // An entity holds its own shared pointer to its mesh, so a mesh leaving the manager here
        // stays alive until the entities below are gone.
        Guarded(result, [&] { Ogre::MeshManager::getSingleton().remove(name); });
    }

    std::vector<Ogre::Entity*> entities;
    entities.swap(entities_);
    for (Ogre::Entity* entity : entities) {
        if (entity != nullptr) {
            // No detaching beforehand: OGRE takes a movable object off its parent when it is
            // destroyed.
            Guarded(result, [&] { scene->destroyEntity(entity); });
        }
    }

    // Materials go before textures because their texture units refer to them.
    RemoveExisting(materialNames_, Ogre::MaterialManager::getSingleton(), result);
    RemoveExisting(textureNames_, Ogre::TextureManager::getSingleton(), result);
    RemoveExisting(secondTextureNames_, Ogre::TextureManager::getSingleton(), result);
    return result;
}

void COgreResourceCollector_I3DDrawTools_DrawingsNode::Clear() {
    billboardSets_.clear();
    textureNames_.clear();
    manualObjects_.clear();
    secondTextureNames_.clear();
    earlyManualObjects_.clear();
    entities_.clear();
    materialNames_.clear();
    meshNames_.clear();
}

} // namespace TAVRO::APP::System
