/*
 * Builds OGRE meshes from surface geometry and registers them by id. CreateMesh and
 * CreateMultiMaterialMesh only gather pointers to the caller's geometry; BuildMesh fills a
 * temporary manual object from them, converts it to a mesh and destroys the object. The current
 * material in resources_ is the channel through which each part gets its material, so it changes
 * during a multi-material build and is put back at the end.
 */
#include "draw/3DDrawToolsImp.h"

#include "draw/DrawingRefusal.h"
#include "draw/ManualObjectFilling.h"
#include "draw/RegistryIds.h"
#include "draw/SinglePrecisionPlacement.h"

#include <OgreManualObject.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>

#include <new>

namespace TAVRO::APP::System {

namespace {

// Puts the saved current material back when the operation ends, whatever the outcome.
class CurrentMaterialRestore {
public:
    explicit CurrentMaterialRestore(GUID& current) : current_(current), saved_(current) {}
    ~CurrentMaterialRestore() { current_ = saved_; }
    CurrentMaterialRestore(const CurrentMaterialRestore&) = delete;
    CurrentMaterialRestore& operator=(const CurrentMaterialRestore&) = delete;

private:
    GUID& current_;
    GUID saved_;
};

} // namespace

bool C3DDrawToolsImp::CreateMesh(const SurfaceGeometry* geometry, GUID* meshId) {
    if (geometry == nullptr) {
        return false;
    }
    std::vector<const SurfaceGeometry*> parts;
    try {
        parts.push_back(geometry);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Null for the materials means that the geometry is filled with whatever material is current.
    return BuildMesh(parts, nullptr, meshId);
}

bool C3DDrawToolsImp::CreateMultiMaterialMesh(const std::vector<GUID>& materialIds,
                                              const std::vector<SurfaceGeometry>& geometries,
                                              GUID* meshId) {
    // Materials and geometries pair up by index, so the counts must match: two materials with
    // three geometries are refused, and so are two empty lists.
    if (materialIds.empty() || materialIds.size() != geometries.size()) {
        return false;
    }
    std::vector<const SurfaceGeometry*> parts;
    try {
        // With the room reserved here, the push_back calls below cannot allocate and need no guard
        // of their own.
        parts.reserve(geometries.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (const SurfaceGeometry& geometry : geometries) {
        parts.push_back(&geometry);
    }
    return BuildMesh(parts, &materialIds, meshId);
}

bool C3DDrawToolsImp::BuildMesh(const std::vector<const SurfaceGeometry*>& geometries,
                                const std::vector<GUID>* materialIds, GUID* meshId) {
    if (meshId == nullptr) {
        return false;
    }
    Ogre::SceneManager* scene = HostSceneManager();
    Ogre::MeshManager* meshes = Ogre::MeshManager::getSingletonPtr();
    const std::string& group = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
    const char* operation = materialIds != nullptr ? "CreateMultiMaterialMesh" : "CreateMesh";
    // The caller's id changes only when the mesh is registered.
    GUID claimed = *meshId;
    std::string name;
    // True until OGRE has been asked, so that undo never removes a mesh this call did not make.
    bool meshExisted = true;
    Ogre::ManualObject* object = nullptr;
    // Used by both exception handlers. Errors during the clean-up are swallowed so that they
    // cannot replace the one being handled.
    const auto undo = [&] {
        try {
            if (object != nullptr) {
                scene->destroyManualObject(object);
            }
            if (!meshExisted && meshes->resourceExists(name)) {
                meshes->remove(name, group);
            }
        } catch (...) {
        }
    };
    // Stands outside the try block, so the material is put back after the handlers have run as
    // well as on each return.
    CurrentMaterialRestore restore(resources_.currentMaterial);
    try {
        // A current material is required even when each part brings its own. The id is claimed on
        // the local copy, so a failure of the later checks does not show in *meshId.
        if (DrawingRoot() == nullptr || Platform::IsNullGuid(resources_.currentMaterial) ||
            !ClaimRegistryId(resources_.meshes, &claimed) || scene == nullptr ||
            meshes == nullptr) {
            return false;
        }
        name = Platform::GuidToString(claimed);
        meshExisted = meshes->resourceExists(name);
        object = scene->createManualObject(name);
        bool built = object != nullptr;
        // Stops at the first part that cannot be filled: if the second of three fails, the third
        // is not tried and no mesh is made.
        for (std::size_t i = 0; built && i < geometries.size(); ++i) {
            if (materialIds != nullptr) {
                resources_.currentMaterial = (*materialIds)[i];
            }
            built = FillSurfaces(*object, *geometries[i], PointFrame{});
        }
        if (built && !BoxRepresentable(object->getBoundingBox())) {
            ReportDrawingRefusal(operation, "its bounding box exceeds single precision");
            built = false;
        }
        if (built) {
            object->convertToMesh(name, group);
        }
        // The mesh holds its own copy of the geometry; the object would only stay behind unseen.
        if (object != nullptr) {
            scene->destroyManualObject(object);
            // Cleared so that undo, if registering the mesh throws, does not destroy the object a
            // second time.
            object = nullptr;
        }
        if (!built) {
            return false;
        }
        resources_.meshes[claimed] = MeshRecord{claimed, name};
    } catch (const std::exception& error) {
        // OGRE's exceptions derive from std::exception, so they end as a reported refusal and
        // false. Anything else is cleaned up after and passed on to the caller.
        undo();
        ReportDrawingRefusal(operation, error.what());
        return false;
    } catch (...) {
        undo();
        throw;
    }
    *meshId = claimed;
    return true;
}

bool C3DDrawToolsImp::DestroyMesh(const GUID* id) {
    // Without a mesh manager the record is still erased, but the answer is false.
    return DrawingResources::Remove(resources_.meshes, id, Ogre::MeshManager::getSingletonPtr());
}

} // namespace TAVRO::APP::System
