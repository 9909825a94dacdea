#include "draw/3DDrawToolsImp.h"

#include "draw/ManualObjectFilling.h"
#include "draw/RegistryIds.h"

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
    if (DrawingRoot() == nullptr || Platform::IsNullGuid(resources_.currentMaterial) ||
        !ClaimRegistryId(resources_.meshes, meshId)) {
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
    CurrentMaterialRestore restore(resources_.currentMaterial);
    Ogre::ManualObject* object = scene->createManualObject(name);
    if (object == nullptr) {
        return false;
    }
    bool built = true;
    try {
        for (std::size_t i = 0; built && i < geometries.size(); ++i) {
            if (materialIds != nullptr) {
                resources_.currentMaterial = (*materialIds)[i];
            }
            built = FillSurfaces(*object, *geometries[i], PointFrame{});
        }
        if (built) {
            object->convertToMesh(name, group);
        }
    } catch (...) {
        scene->destroyManualObject(object);
        if (!meshExisted && meshes->resourceExists(name)) {
            meshes->remove(name, group);
        }
        throw;
    }
    // The mesh holds its own copy of the geometry; the object would only stay behind unseen.
    scene->destroyManualObject(object);
    if (!built) {
        return false;
    }
    resources_.meshes[*meshId] = MeshRecord{*meshId, name};
    return true;
}

bool C3DDrawToolsImp::DestroyMesh(const GUID* id) {
    return DrawingResources::Remove(resources_.meshes, id, Ogre::MeshManager::getSingletonPtr());
}

} // namespace TAVRO::APP::System
