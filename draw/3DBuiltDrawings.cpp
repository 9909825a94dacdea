/*
 * Builds line, surface and mesh drawings as OGRE objects under a node of the current layer. The
 * public methods only choose between the world variant, which fits the scene origin to the input
 * and shifts the input by it, and the scene variant, which takes coordinates as they are. Each
 * builder runs the same course: BeginDrawing makes the node, the object is made, attached and
 * checked for single precision, and RegisterDrawing files the result. Until that last step
 * succeeds nothing is recorded, so a failure after BeginDrawing has to go through AbandonDrawing,
 * or the node would stay in the scene.
 */
#include "draw/3DDrawToolsImp.h"

#include "draw/DrawingRefusal.h"
#include "draw/ManualObjectFilling.h"
#include "draw/MeshBatching.h"
#include "draw/SinglePrecisionPlacement.h"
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

namespace TAVRO::APP::System {

namespace {

// Destroys `object` unless `node` holds it (then AbandonDrawing destroys it with the node):
// before it is attached, nothing else will. An attachment that ran out of memory half way leaves
// the object believing it is attached to a node that does not list it; it is told it has no node
// before it goes.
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

// Returns false for a null or empty path before any node exists, so those cases need no cleanup.
// From BeginDrawing on, each failing exit abandons the node.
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
    // BeginDrawing only checked that a current material id is set; this also needs the material to
    // be registered and known to OGRE. The node already exists here, hence the AbandonDrawing
    // below.
    const MaterialRecord* material = UsableCurrentMaterial();
    if (host == nullptr || scene == nullptr || material == nullptr) {
        AbandonDrawing(start);
        return false;
    }
    const std::string& name = start.name;
    Ogre::ManualObject* object = nullptr;
    // Stays false when a step refuses or throws, so both kinds of failure share the cleanup below.
    bool built = false;
    try {
        // The origin is fitted before the section is filled, because the fill converts the points
        // through the host; fitted afterwards, the stored vertices would belong to the old origin.
        // The scene variant passes a null host in PointFrame and leaves the origin alone.
        if (world) {
            host->FitOriginToPoints(path->points);
        }
        object = scene->createManualObject(name);
        // The order matters: && stops at the first refusal, so an object that could not be filled
        // is never attached, and Placeable comes last because it judges the node with its content
        // in place.
        built = object != nullptr &&
                FillLineSection(*object, material->ogreName, *path,
                                PointFrame{world ? host : nullptr}) &&
                host->AttachLineObject(*path, object, name, start.node, 0) &&
                Placeable(start, world ? "CreateLineDrawing" : "CreateLineDrawingScene");
    } catch (const std::exception& error) {
        ReportDrawingRefusal(world ? "CreateLineDrawing" : "CreateLineDrawingScene", error.what());
    }
    if (!built) {
        // Must run before AbandonDrawing, since it reads the node's attachment list and that node
        // is destroyed next. An object not yet attached is destroyed here, an attached one by
        // AbandonDrawing, so neither is destroyed twice.
        DestroyUnlessHeld(*scene, start.node, object);
        AbandonDrawing(start);
        return false;
    }
    if (!RegisterDrawing(start)) {
        AbandonDrawing(start);
        return false;
    }
    return true;
}

// Follows the same steps as BuildLineDrawing, except that the usable material is checked inside
// FillSurfaces. Without one, the still empty and unattached object is destroyed in the failure
// branch.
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
    const char* operation = world ? "CreateSurfaceDrawing" : "CreateSurfaceDrawingScene";
    const std::string& name = start.name;
    Ogre::ManualObject* object = nullptr;
    bool built = false;
    try {
        if (world) {
            host->FitOriginToGeometry(*geometry);
        }
        object = scene->createManualObject(name);
        built = object != nullptr &&
                FillSurfaces(*object, *geometry, PointFrame{world ? host : nullptr}) &&
                host->AttachSurfaceObject(*geometry, object, name, start.node, 0) &&
                Placeable(start, operation);
    } catch (const std::exception& error) {
        ReportDrawingRefusal(operation, error.what());
    }
    if (!built) {
        DestroyUnlessHeld(*scene, start.node, object);
        AbandonDrawing(start);
        return false;
    }
    if (!RegisterDrawing(start)) {
        AbandonDrawing(start);
        return false;
    }
    return true;
}

// Dereferences the node unchecked, so it may only be called after BeginDrawing succeeded. It
// reports its own refusal, because a false result, unlike an exception, does not reach the
// callers' catch blocks.
bool C3DDrawToolsImp::Placeable(const DrawingStart& start, const char* operation) {
    if (PlacementRepresentable(*start.node)) {
        return true;
    }
    ReportDrawingRefusal(operation, "its bounding box in the scene exceeds single precision");
    return false;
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
    // Set once the sections are in, from the same material record that named them, so that the
    // queue and the material agree on whether the object is translucent.
    object.setRenderQueueGroup(RenderQueueFor(*material, *host));
    return true;
}

bool C3DDrawToolsImp::BuildMeshDrawing(const GUID* meshId, const double* matrix, GUID* id,
                                       bool world) {
    // These tests all come before BeginDrawing, so a refusal can simply return: there is no
    // drawing node to remove. DrawingRoot may create the root node as a side effect, and that one
    // stays.
    if (meshId == nullptr || matrix == nullptr || DrawingRoot() == nullptr ||
        Platform::IsNullGuid(resources_.currentMaterial) || Platform::IsNullGuid(*meshId) ||
        Platform::IsNullGuid(tree_.currentLayer)) {
        return false;
    }
    Ogre::SceneManager* scene = HostSceneManager();
    Ogre::MeshManager* meshes = Ogre::MeshManager::getSingletonPtr();
    IAppHost* host = Services::CurrentHost();
    const auto mesh = resources_.meshes.find(*meshId);
    // A registered mesh is not enough: OGRE must still hold a resource of that name, otherwise
    // createEntity would have to find or load it by name.
    if (scene == nullptr || meshes == nullptr || host == nullptr ||
        mesh == resources_.meshes.end() || !meshes->resourceExists(mesh->second.ogreName) ||
        !meshes->getByName(mesh->second.ogreName,
                           Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME)) {
        return false;
    }
    DrawingStart start;
    // A current material must be set for a mesh drawing too, although the entity is not given it
    // here and its render queue comes from its own materials.
    if (!BeginDrawing(id, true, start)) {
        return false;
    }
    const char* operation = world ? "CreateMeshDrawing" : "CreateMeshDrawingScene";
    const std::string& name = start.name;
    Ogre::Entity* entity = nullptr;
    bool built = false;
    try {
        double values[16];
        for (int i = 0; i < 16; ++i) {
            values[i] = matrix[i];
        }
        // The sixteen values are read row by row, so the translation is in values 3, 7 and 11,
        // which become placement(0, 3), (1, 3) and (2, 3).
        Geom::Matrix3d placement = Geom::Matrix3d::fromRowMajor(values);
        if (world) {
            // The matrix's point, the mesh's zero, is where the scene origin is fitted; the
            // entity then stands where ConvertWorldPoint puts that point, as the world points
            // of line and surface drawings do.
            Geom::Point3d place = Geom::Point3d::kOrigin;
            place.transformBy(placement);
            const Point3 point{place.x, place.y, place.z};
            Services::Scene()->FitOriginToPoint(&point);
            // Read after the fit, which may have changed it. For example, with a translation of
            // (1000, 0, 5) and an origin of (-1000, 0, 0), the node ends up at (0, 0, 5); rotation
            // and scale are untouched.
            const Point3 origin = Services::Scene()->GetSceneOrigin();
            placement(0, 3) += origin.x;
            placement(1, 3) += origin.y;
            placement(2, 3) += origin.z;
        }
        entity = scene->createEntity(name, mesh->second.ogreName,
                                     Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        if (entity != nullptr) {
            entity->setCastShadows(true);
            entity->setRenderQueueGroup(EntityRenderQueue(*entity, *host));
            // Attached before the transform is applied, because ApplyTransform also checks that
            // what hangs on the node can be held where the matrix puts it; an empty node would
            // leave the mesh out of that check.
            start.node->attachObject(entity);
            built = ApplyTransform(start.node, placement);
            if (!built) {
                ReportDrawingRefusal(operation,
                                     "the matrix cannot place the mesh in single precision");
            }
        }
    } catch (const std::exception& error) {
        ReportDrawingRefusal(operation, error.what());
    }
    if (!built) {
        DestroyUnlessHeld(*scene, start.node, entity);
        AbandonDrawing(start);
        return false;
    }
    // The entity is attached by now, so AbandonDrawing alone destroys both it and the node.
    if (!RegisterDrawing(start)) {
        AbandonDrawing(start);
        return false;
    }
    return true;
}

} // namespace TAVRO::APP::System
