/*
 * Keeps a map from id to texture name together with a queue that says which entry to check next.
 * An entry and its queue turn carry the same number from remembered_, so a turn counts only while
 * the map still holds that number. Lookups ask OGRE afresh and change nothing.
 */
#include "host/materials/TextureNamesById.h"

#include <OgreTextureManager.h>

#include <cstring>

namespace TAVRO::Host {
namespace {

bool TextureExists(const std::string& name) {
    Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr();
    return textures != nullptr && textures->resourceExists(name);
}

} // namespace

std::size_t TextureNamesById::GuidHash::operator()(const GUID& id) const {
    uint64_t halves[2];
    static_assert(sizeof(GUID) == sizeof(halves));
    std::memcpy(halves, &id, sizeof(halves));
    // Ids need not be random (a plug-in may number its own), so both halves are mixed.
    return std::hash<uint64_t>{}(halves[0] * 0x9E3779B97F4A7C15ull ^ halves[1]);
}

void TextureNamesById::Remember(const GUID& id, const std::string& name) {
    const uint64_t made = ++remembered_;
    names_[id] = Entry{name, made};
    queue_.push_back(Turn{id, made});
    // One turn is added and up to two are looked at, so the queue can shrink even while new
    // textures keep coming.
    LookAtOldest();
    LookAtOldest();
}

std::string TextureNamesById::NameOf(const GUID& id) const {
    const auto found = names_.find(id);
    if (found == names_.end() || !TextureExists(found->second.name)) {
        return {};
    }
    return found->second.name;
}

void TextureNamesById::LookAtOldest() {
    if (queue_.empty()) {
        return;
    }
    const Turn turn = queue_.front();
    queue_.pop_front();
    const auto found = names_.find(turn.id);
    // Remembering one id twice gives turns 1 and 2 while the entry holds 2: turn 1 is dropped here
    // and the entry lives on through turn 2.
    if (found == names_.end() || found->second.made != turn.made) {
        return;
    }
    if (!TextureExists(found->second.name)) {
        names_.erase(found);
        return;
    }
    queue_.push_back(turn);
}

} // namespace TAVRO::Host
