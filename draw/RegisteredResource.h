#pragma once

#include <TAVRO/PLATFORM/Guid.h>

#include <OgreResourceManager.h>

#include <string>

namespace TAVRO::APP::System {

// Takes the record registered under `*id` out of `registry` and removes the OGRE resource it
// names (its `ogreName`) from `manager`. False when `id` is null or registers nothing, and when
// OGRE no longer has the resource (the record goes all the same).
template <class Registry>
bool RemoveRegisteredResource(Registry& registry, const GUID* id, Ogre::ResourceManager* manager) {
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

} // namespace TAVRO::APP::System
