#include "draw/3DDrawToolsImp.h"

#include "draw/ManualObjectFilling.h"
#include "draw/MeshBatching.h"
#include "geom/Matrix3d.h"
#include "geom/Point.h"
#include "services/Services.h"

#include <TAVRO/APP/IAppHost.h>
#include <TAVRO/APP/IScene.h>

#include <OgreEntity.h>
#include <OgreManualObject.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <new>

namespace TAVRO::APP::System {

namespace {

// Destroys `object` unless a node holds it: before it is attached, nothing else will.
void DestroyLooseObject(Ogre::SceneManager& scene, Ogre::MovableObject* object) {
    if (object != nullptr && !object->isAttached()) {
        scene.destroyMovableObject(object);
    }
}

// Destroys `object` unless `node` holds it (then AbandonDrawing destroys it with the node). An
// attachment that ran out of memory half way leaves the object believing it is attached to a
// node that does not list it; it is told it has no node before it goes.
void DestroyUnlessHeld(Ogre::SceneManager& scene, Ogre::SceneNode* node,
                       Ogre::MovableObject* object) {
    if (object == nullptr) {
        return;
    }
    if (node != nullptr) {
        const auto& held = node->getAttachedObjects();
        if (std::find(held.begin(), held.end(), object) != held.end()) {
            return;
        }
    }
    object->_notifyAttached(nullptr);
    scene.destroyMovableObject(object);
}

} // namespace

bool C3DDrawToolsImp::CreateLineDrawing(const LinePath* path, GUID* id) {
    return BuildLineDrawing(path, id, true);
}

bool C3DDrawToolsImp::CreateLineDrawingScene(const LinePath* path, GUID* id) {
    return BuildLineDrawing(path, id, false);
}

bool C3DDrawToolsImp::CreateSurfaceDrawing(const SurfaceGeometry* geometry, GUID* id) {
    return BuildSurfaceDrawing(geometry, id, true);
}

bool C3DDrawToolsImp::CreateSurfaceDrawingScene(const SurfaceGeometry* geometry, GUID* id) {
    return BuildSurfaceDrawing(geometry, id, false);
}

bool C3DDrawToolsImp::CreateMeshDrawing(const GUID* meshId, const double* matrix, GUID* id) {
    return BuildMeshDrawing(meshId, matrix, id, true);
}

bool C3DDrawToolsImp::CreateMeshDrawingScene(const GUID* meshId, const double* matrix, GUID* id) {
    return BuildMeshDrawing(meshId, matrix, id, false);
}

bool C3DDrawToolsImp::BuildLineDrawing(const LinePath* path, GUID* id, bool world) {
    if (path == nullptr || path->points.empty()) {
        return false;
    }
    DrawingStart start;
    if (!BeginDrawing(id, true, start)) {
        return false;
    }
    IAppHost* host = Services::CurrentHost();
    Ogre::SceneManager* scene = HostSceneManager();
    Ogre::ManualObject* object = nullptr;
    try {
        const MaterialRecord* material = UsableCurrentMaterial();
        if (host == nullptr || scene == nullptr) {
            AbandonDrawing(start);
            return false;
        }
        const std::string name = Platform::GuidToString(start.id);
        if (world) {
            host->FitOriginToPoints(path->points);
        }
        object = scene->createManualObject(name);
        if (object == nullptr || material == nullptr) {
            DestroyLooseObject(*scene, object);
            AbandonDrawing(start);
            return false;
        }
        if (!FillLineSection(*object, material->ogreName, *path,
                             PointFrame{world ? host : nullptr}) ||
            !host->AttachLineObject(*path, object, name, start.node, 0)) {
            DestroyLooseObject(*scene, object);
            AbandonDrawing(start);
            return false;
        }
    } catch (const std::bad_alloc&) {
        DestroyUnlessHeld(*scene, start.node, object);
        AbandonDrawing(start);
        return false;
    } catch (...) {
        DestroyUnlessHeld(*scene, start.node, object);
        AbandonDrawing(start);
        throw;
    }
    if (!RegisterDrawing(start)) {
        AbandonDrawing(start);
        return false;
    }
    return true;
}

bool C3DDrawToolsImp::BuildSurfaceDrawing(const SurfaceGeometry* geometry, GUID* id, bool world) {
    if (geometry == nullptr) {
        return false;
    }
    DrawingStart start;
    if (!BeginDrawing(id, true, start)) {
        return false;
    }
    IAppHost* host = Services::CurrentHost();
    Ogre::SceneManager* scene = HostSceneManager();
    if (host == nullptr || scene == nullptr) {
        AbandonDrawing(start);
        return false;
    }
    Ogre::ManualObject* object = nullptr;
    try {
        const std::string name = Platform::GuidToString(start.id);
        if (world) {
            host->FitOriginToGeometry(*geometry);
        }
        object = scene->createManualObject(name);
        if (object == nullptr ||
            !FillSurfaces(*object, *geometry, PointFrame{world ? host : nullptr}) ||
            !host->AttachSurfaceObject(*geometry, object, name, start.node, 0)) {
            DestroyLooseObject(*scene, object);
            AbandonDrawing(start);
            return false;
        }
    } catch (const std::bad_alloc&) {
        DestroyUnlessHeld(*scene, start.node, object);
        AbandonDrawing(start);
        return false;
    } catch (...) {
        DestroyUnlessHeld(*scene, start.node, object);
        AbandonDrawing(start);
        throw;
    }
    if (!RegisterDrawing(start)) {
        AbandonDrawing(start);
        return false;
    }
    return true;
}

bool C3DDrawToolsImp::FillSurfaces(Ogre::ManualObject& object, const SurfaceGeometry& geometry,
                                   PointFrame frame) {
    IAppHost* host = Services::CurrentHost();
    const MaterialRecord* material = UsableCurrentMaterial();
    if (host == nullptr || material == nullptr) {
        return false;
    }
    if (!FillSurfaceSections(object, material->ogreName, geometry.parts,
                             BatchSurfaceParts(geometry.parts), frame)) {
        return false;
    }
    object.setRenderQueueGroup(RenderQueueFor(*material, *host));
    return true;
}

bool C3DDrawToolsImp::BuildMeshDrawing(const GUID* meshId, const double* matrix, GUID* id,
                                       bool world) {
    if (meshId == nullptr || matrix == nullptr || DrawingRoot() == nullptr ||
        Platform::IsNullGuid(currentMaterial_) || Platform::IsNullGuid(*meshId) ||
        Platform::IsNullGuid(currentLayer_)) {
        return false;
    }
    Ogre::SceneManager* scene = HostSceneManager();
    Ogre::MeshManager* meshes = Ogre::MeshManager::getSingletonPtr();
    const auto mesh = meshes_.find(*meshId);
    if (scene == nullptr || meshes == nullptr || mesh == meshes_.end() ||
        !meshes->resourceExists(mesh->second.ogreName) ||
        !meshes->getByName(mesh->second.ogreName,
                           Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME)) {
        return false;
    }
    DrawingStart start;
    if (!BeginDrawing(id, true, start)) {
        return false;
    }
    Ogre::Entity* entity = nullptr;
    try {
        const std::string name = Platform::GuidToString(start.id);
        if (world) {
            double values[16];
            for (int i = 0; i < 16; ++i) {
                values[i] = matrix[i];
            }
            Geom::Point3d place = Geom::Point3d::kOrigin;
            place.transformBy(Geom::Matrix3d::fromRowMajor(values));
            const Point3 point{place.x, place.y, place.z};
            Services::Scene()->FitOriginToPoint(&point);
        }
        entity = scene->createEntity(name, mesh->second.ogreName,
                                     Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        if (entity == nullptr) {
            AbandonDrawing(start);
            return false;
        }
        entity->setCastShadows(true);
        start.node->attachObject(entity);
    } catch (const std::bad_alloc&) {
        DestroyUnlessHeld(*scene, start.node, entity);
        AbandonDrawing(start);
        return false;
    } catch (...) {
        DestroyUnlessHeld(*scene, start.node, entity);
        AbandonDrawing(start);
        throw;
    }
    if (!RegisterDrawing(start)) {
        AbandonDrawing(start);
        return false;
    }
    return SetLocalTransform(&start.id, matrix);
}

} // namespace TAVRO::APP::System
