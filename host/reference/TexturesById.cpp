/*
 * Indexes textures in two maps, id to name for lookups and name to id for removals, since OGRE
 * reports a removed texture by its resource. Keep registers the index as a listener with the
 * current resource group manager; from then on resourceRemove leads to Forget, which clears the
 * entry.
 */
#include "host/reference/TexturesById.h"

#include <OgreResource.h>
#include <OgreTextureManager.h>

namespace TAVRO::Host {

TexturesById::~TexturesById() {
    // OGRE may be gone already, and with it the manager that knew this listener.
    if (listenedTo_ != nullptr && listenedTo_ == Ogre::ResourceGroupManager::getSingletonPtr()) {
        listenedTo_->removeResourceGroupListener(this);
    }
}

void TexturesById::Keep(const GUID& id, const std::string& name) {
    Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr();
    if (groups != listenedTo_) {
        if (groups != nullptr) {
            groups->addResourceGroupListener(this);
        }
        // The textures of an earlier OGRE went with it.
        names_.clear();
        ids_.clear();
        listenedTo_ = groups;
    }
    const auto held = names_.find(id);
    if (held != names_.end()) {
        // Otherwise removing the old texture later would still lead to `id` and erase its new
        // entry.
        ids_.erase(held->second);
    }
    names_[id] = name;
    ids_[name] = id;
}

std::string TexturesById::NameOf(const GUID& id) const {
    const auto found = names_.find(id);
    return found == names_.end() ? std::string() : found->second;
}

void TexturesById::resourceRemove(const Ogre::ResourcePtr& resource) {
    // Other kinds of resource can share a texture's name, so the creator is compared too.
    if (resource && resource->getCreator() == Ogre::TextureManager::getSingletonPtr()) {
        Forget(resource->getName());
    }
}

void TexturesById::Forget(const std::string& name) {
    const auto found = ids_.find(name);
    if (found == ids_.end()) {
        return;
    }
    // found->second is the key here, so the ids_ entry has to go last.
    names_.erase(found->second);
    ids_.erase(found);
}

} // namespace TAVRO::Host
