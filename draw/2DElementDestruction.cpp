/*
 * Destroys registered elements together with the OGRE objects made for them. DestroyElement finds
 * the record, DestroyElementObjects takes the panel off its overlay and destroys it, then
 * RemoveScreenResources clears the material and textures, and the registry entry goes last.
 * DestroyLayer empties a layer through DestroyElements, and AbandonElement shares
 * RemoveScreenResources for creations that failed.
 */
#include "draw/2DDrawToolsImp.h"

#include <OgreMaterialManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayContainer.h>
#include <OgreOverlayManager.h>
#include <OgreTextureManager.h>

namespace TAVRO::APP::System {
namespace {

// One name lookup: the resource found is removed through its handle rather than looked up by
// name a second time.
template <class Manager> void RemoveResource(Manager* manager, const std::string& name) {
    if (manager == nullptr || name.empty()) {
        return;
    }
    try {
        if (const Ogre::ResourcePtr resource = manager->getResourceByName(name)) {
            manager->remove(resource);
        }
    } catch (...) {
        // A resource OGRE cannot remove stays; the element is gone either way.
    }
}

} // namespace

// The material goes before the textures it refers to. An empty name, as for an element without an
// opacity texture, is skipped by RemoveResource.
void C2DDrawToolsImp::RemoveScreenResources(const ScreenElementRecord& record) {
    RemoveResource(Ogre::MaterialManager::getSingletonPtr(), record.materialName);
    Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr();
    RemoveResource(textures, record.textureName);
    RemoveResource(textures, record.opacityTextureName);
}

bool C2DDrawToolsImp::DestroyElementObjects(ScreenElementRecord* record) {
    if (record == nullptr || record->element == nullptr || record->layer == nullptr ||
        record->materialName.empty() || record->textureName.empty()) {
        return false;
    }
    if (record->element->isContainer()) {
        layerElements_.Remove(*record->layer,
                              *static_cast<Ogre::OverlayContainer*>(record->element));
    }
    if (Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr()) {
        try {
            overlays->destroyOverlayElement(record->element, false);
        } catch (...) {
        }
    }
    RemoveScreenResources(*record);
    pendingPasses_.MaterialChanged();
    return true;
}

bool C2DDrawToolsImp::DestroyElement(const GUID* id) {
    if (id == nullptr) {
        return false;
    }
    // The iterator is kept so that the entry can be erased without another lookup. When
    // DestroyElementObjects refuses the record, the entry stays registered.
    const auto found = elements_.find(*id);
    if (found == elements_.end() || !DestroyElementObjects(&found->second)) {
        return false;
    }
    elements_.erase(found);
    return true;
}

bool C2DDrawToolsImp::DestroyElements(const std::vector<GUID>& ids) {
    bool all = true;
    for (const GUID& id : ids) {
        // The call stands before `&& all`, so one failure does not stop the rest. An id listed
        // twice fails the second time; an empty list gives true.
        all = DestroyElement(&id) && all;
    }
    return all;
}

} // namespace TAVRO::APP::System
