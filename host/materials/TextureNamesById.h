#pragma once

#include <TAVRO/PLATFORM/Guid.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

namespace TAVRO::Host {

// The names of the textures a host made, by the id the library gave with each. The library
// removes textures through OGRE without telling the host, so every Remember also looks at the
// two entries longest unexamined and forgets those whose texture OGRE no longer has: the record
// stays about as large as the number of live textures however many are made and removed.
class TextureNamesById {
public:
    // Notes that texture `name` was made for `id`, replacing what `id` had.
    void Remember(const GUID& id, const std::string& name);

    // The name of the texture made for `id` while OGRE still has it; empty otherwise.
    std::string NameOf(const GUID& id) const;

    // How many ids have a name noted.
    std::size_t Size() const { return names_.size(); }

private:
    struct GuidHash {
        std::size_t operator()(const GUID& id) const;
    };
    struct Entry {
        std::string name;
        // Which Remember made the entry; an older turn in the queue below is stale.
        uint64_t made = 0;
    };
    struct Turn {
        GUID id;
        uint64_t made = 0;
    };
    // Forgets the entry at the front of the queue when stale or gone, else puts it last.
    void LookAtOldest();

    std::unordered_map<GUID, Entry, GuidHash> names_;
    std::deque<Turn> queue_;
    uint64_t remembered_ = 0;
};

} // namespace TAVRO::Host
