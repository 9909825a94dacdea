#include "host/models/ModelImport.h"

#include "host/models/ModelImportSteps.h"

#include <TAVRO/PLATFORM/Guid.h>

#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTextureManager.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace TAVRO::Host::Models {
namespace {

const std::set<std::string>& AssimpExtensions() {
    static const std::set<std::string> extensions = {".obj", ".gltf", ".glb",
                                                     ".ply", ".stl",  ".dae"};
    return extensions;
}

template <class Call> void Guarded(Call&& call) {
    try {
        call();
    } catch (...) {
    }
}

} // namespace

std::string AsciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

bool ReadFileBytes(const std::string& path, std::vector<unsigned char>& bytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxModelFileBytes) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return in.good() || in.eof();
}

bool ImportModel(Ogre::SceneManager& scene, Ogre::SceneNode& node, const std::string& path,
                 const std::string& group, ImportedModel& made) {
    made = ImportedModel{};
    const std::string extension = AsciiLower(std::filesystem::path(path).extension().string());
    const bool byOgre = extension == ".mesh";
    if (!byOgre && AssimpExtensions().count(extension) == 0) {
        return false;
    }
    // One name stem per load keeps the names of two loads of one file apart.
    const std::string prefix = "Model" + Platform::GuidToString(Platform::NewGuid()) + "/";
    const std::string meshName = prefix + "mesh";
    bool loaded = false;
    try {
        Ogre::MeshPtr mesh = byOgre ? ReadOgreMeshFile(path, meshName, group, made)
                                    : ReadAssimpFile(scene, path, prefix, meshName, group, made);
        if (mesh) {
            Ogre::Entity* entity = scene.createEntity(prefix + "entity", meshName, group);
            made.entities.push_back(entity);
            node.attachObject(entity);
            loaded = true;
        }
    } catch (...) {
        loaded = false;
    }
    if (!loaded) {
        RemoveImported(scene, made);
    }
    return loaded;
}

void RemoveImported(Ogre::SceneManager& scene, ImportedModel& made) {
    for (Ogre::Entity* entity : made.entities) {
        Guarded([&] {
            entity->detachFromParent();
            scene.destroyEntity(entity);
        });
    }
    for (const std::string& name : made.meshes) {
        Guarded([&] {
            Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
            // A mesh read from a file but never loaded (no entity was made of it) has submeshes
            // that OGRE's unloading passes over: they go here.
            Ogre::MeshPtr mesh = meshes.getByName(name);
            if (mesh && !mesh->isLoaded()) {
                while (mesh->getNumSubMeshes() > 0) {
                    mesh->destroySubMesh(0);
                }
            }
            mesh.reset();
            meshes.remove(name);
        });
    }
    for (const std::string& name : made.materials) {
        Guarded([&] { Ogre::MaterialManager::getSingleton().remove(name); });
    }
    for (const std::string& name : made.textures) {
        Guarded([&] { Ogre::TextureManager::getSingleton().remove(name); });
    }
    made = ImportedModel{};
}

} // namespace TAVRO::Host::Models
