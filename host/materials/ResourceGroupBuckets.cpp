/*
 * Hands out the name of a current OGRE resource group, counts what is made in it and moves it to a
 * queue when it is full. Current names and creates the group when needed, and Made records each
 * resource and drives the clean-up, so a caller asks Current first and reports to Made once the
 * resource exists.
 */
#include "host/materials/ResourceGroupBuckets.h"

#include <OgreException.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreTextureManager.h>

#include <utility>

namespace TAVRO::Host {

ResourceGroupBuckets::ResourceGroupBuckets(std::string prefix, std::size_t groupSize)
    : prefix_(std::move(prefix)), groupSize_(groupSize == 0 ? 1 : groupSize) {}

std::string ResourceGroupBuckets::Current() {
    Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr();
    if (groups == nullptr) {
        return {};
    }
    if (current_.name.empty()) {
        // Steps past names OGRE already has, so a group made elsewhere is not adopted here. The
        // name is kept when creation below fails, and the next call tries it again.
        do {
            current_.name = prefix_ + std::to_string(++groupsNamed_);
        } while (groups->resourceGroupExists(current_.name));
    }
    if (!groups->resourceGroupExists(current_.name)) {
        try {
            groups->createResourceGroup(current_.name, true);
        } catch (const Ogre::Exception&) {
            return {};
        }
    }
    return current_.name;
}

void ResourceGroupBuckets::Made(const std::string& name) {
    current_.resources.push_back(name);
    if (current_.resources.size() < groupSize_) {
        return;
    }
    retired_.push_back(std::move(current_));
    // The fresh group has an empty name, which makes the next Current choose a new number.
    current_ = Group{};
    LookAtOldestRetired();
    // LookAtOldestRetired needs a non-empty queue; the push above ensures that for the first look
    // but not for this one.
    if (retired_.size() > 1) {
        LookAtOldestRetired();
    }
}

bool ResourceGroupBuckets::AnyLeft(const Group& group) {
    Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr();
    Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr();
    for (const std::string& name : group.resources) {
        if ((textures != nullptr && textures->resourceExists(name, group.name)) ||
            (materials != nullptr && materials->resourceExists(name, group.name))) {
            return true;
        }
    }
    return false;
}

void ResourceGroupBuckets::LookAtOldestRetired() {
    Group oldest = std::move(retired_.front());
    retired_.pop_front();
    if (AnyLeft(oldest)) {
        retired_.push_back(std::move(oldest));
        return;
    }
    if (Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr()) {
        try {
            if (groups->resourceGroupExists(oldest.name)) {
                groups->destroyResourceGroup(oldest.name);
            }
        } catch (const Ogre::Exception&) {
            // A group OGRE will not destroy stays, empty.
        }
    }
}

} // namespace TAVRO::Host
