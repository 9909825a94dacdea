#pragma once

#include <TAVRO/PLATFORM/Guid.h>

#include <OgreResourceGroupManager.h>

#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>

namespace TAVRO::Host {

// The OGRE names of the textures a host made for the library, by the library's texture id. An
// entry lasts as long as its texture: the library removes textures through OGRE, which tells
// this index, so making and removing textures without end keeps it small.
class TexturesById final : public Ogre::ResourceGroupListener {
public:
    TexturesById() = default;
    ~TexturesById() override;
    TexturesById(const TexturesById&) = delete;
    TexturesById& operator=(const TexturesById&) = delete;

    // Keeps `name` (a texture OGRE holds now) under `id`, in place of what `id` had.
    void Keep(const GUID& id, const std::string& name);
    // The name kept under `id`; empty for none.
    std::string NameOf(const GUID& id) const;
    // How many ids have a texture.
    std::size_t Count() const { return names_.size(); }

    void resourceRemove(const Ogre::ResourcePtr& resource) override;

private:
    void Forget(const std::string& name);

    std::map<GUID, std::string, Platform::GuidOrder> names_;
    std::unordered_map<std::string, GUID> ids_;
    // The manager this index listens to (OGRE's one, while it lasts).
    Ogre::ResourceGroupManager* listenedTo_ = nullptr;
};

} // namespace TAVRO::Host
