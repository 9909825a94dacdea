#pragma once

#include <TAVRO/PLATFORM/Guid.h>

namespace TAVRO::APP::System {

// The in/out id of a creating operation checked against `registry`: a null id is replaced by a
// new GUID in the caller's variable (false when that is still null), any other id must not be a
// key of the registry yet.
template <class Registry> bool ClaimRegistryId(const Registry& registry, GUID* id) {
    if (id == nullptr) {
        return false;
    }
    if (Platform::IsNullGuid(*id)) {
        *id = Platform::NewGuid();
        return !Platform::IsNullGuid(*id);
    }
    return registry.find(*id) == registry.end();
}

} // namespace TAVRO::APP::System
