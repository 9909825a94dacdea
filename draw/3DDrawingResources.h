#pragma once

#include "draw/3DDrawingTree.h"
#include <TAVRO/APP/DrawRecords3D.h>

#include <TAVRO/PLATFORM/Guid.h>

#include <OgreResourceManager.h>

#include <string>

namespace TAVRO::APP::System {

// The drawing resources of the 3D drawing service: the textures, materials and meshes drawings are
// built with, and the current material. OGRE owns the resources; the records hold ids and names.
struct DrawingResources {
    struct TextureRecord {
        GUID id{};
        std::string ogreName;
    };
    struct MeshRecord {
        GUID id{};
        std::string ogreName;
    };

    // Takes the record registered under `*id` out of `registry` (one of the three below) and
    // removes the OGRE resource it names from `manager`. False when `id` is null or registers
    // nothing, and when OGRE no longer has the resource (the record goes all the same).
    template <class Registry>
    static bool Remove(Registry& registry, const GUID* id, Ogre::ResourceManager* manager) {
        if (id == nullptr) {
            return false;
        }
        const auto found = registry.find(*id);
        if (found == registry.end()) {
            return false;
        }
        const std::string name = found->second.ogreName;
        registry.erase(found);
        if (manager == nullptr || !manager->resourceExists(name)) {
            return false;
        }
        manager->remove(name);
        return true;
    }

    GuidMap<TextureRecord> textures;
    GuidMap<MaterialRecord> materials;
    GuidMap<MeshRecord> meshes;
    GUID currentMaterial{};
};

} // namespace TAVRO::APP::System
