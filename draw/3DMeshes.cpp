#include "draw/3DDrawToolsImp.h"

#include "draw/DrawingRefusal.h"
#include "draw/ManualObjectFilling.h"
#include "draw/RegistryIds.h"
#include "draw/SinglePrecisionPlacement.h"

#include <OgreManualObject.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>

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
    return BuildMesh({geometry}, nullptr, meshId);
}

bool C3DDrawToolsImp::CreateMultiMaterialMesh(const std::vector<GUID>& materialIds,
                                              const std::vector<SurfaceGeometry>& geometries,
                                              GUID* meshId) {
    if (materialIds.empty() || materialIds.size() != geometries.size()) {
        return false;
    }
    std::vector<const SurfaceGeometry*> parts;
    parts.reserve(geometries.size());
    for (const SurfaceGeometry& geometry : geometries) {
        parts.push_back(&geometry);
    }
    return BuildMesh(parts, &materialIds, meshId);
}

bool C3DDrawToolsImp::BuildMesh(const std::vector<const SurfaceGeometry*>& geometries,
                                const std::vector<GUID>* materialIds, GUID* meshId) {
    if (DrawingRoot() == nullptr || Platform::IsNullGuid(currentMaterial_) ||
        !ClaimRegistryId(meshes_, meshId)) {
        return false;
    }
    Ogre::SceneManager* scene = HostSceneManager();
    Ogre::MeshManager* meshes = Ogre::MeshManager::getSingletonPtr();
    if (scene == nullptr || meshes == nullptr) {
        return false;
    }
    const std::string name = Platform::GuidToString(*meshId);
    const std::string& group = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
    const bool meshExisted = meshes->resourceExists(name);
    CurrentMaterialRestore restore(currentMaterial_);
    const char* operation = materialIds != nullptr ? "CreateMultiMaterialMesh" : "CreateMesh";
    Ogre::ManualObject* object = nullptr;
    bool built = false;
    try {
        object = scene->createManualObject(name);
        built = object != nullptr;
        for (std::size_t i = 0; built && i < geometries.size(); ++i) {
            if (materialIds != nullptr) {
                currentMaterial_ = (*materialIds)[i];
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
    } catch (const std::exception& error) {
        ReportDrawingRefusal(operation, error.what());
        built = false;
        if (!meshExisted && meshes->resourceExists(name)) {
            meshes->remove(name, group);
        }
    }
    // The mesh holds its own copy of the geometry; the object would only stay behind unseen.
    if (object != nullptr) {
        scene->destroyManualObject(object);
    }
    if (!built) {
        return false;
    }
    meshes_[*meshId] = MeshRecord{*meshId, name};
    return true;
}

bool C3DDrawToolsImp::DestroyMesh(const GUID* id) {
    if (id == nullptr) {
        return false;
    }
    const auto found = meshes_.find(*id);
    if (found == meshes_.end()) {
        return false;
    }
    const std::string name = found->second.ogreName;
    meshes_.erase(found);
    Ogre::MeshManager* meshes = Ogre::MeshManager::getSingletonPtr();
    if (meshes == nullptr || !meshes->resourceExists(name)) {
        return false;
    }
    meshes->remove(name);
    return true;
}

} // namespace TAVRO::APP::System
