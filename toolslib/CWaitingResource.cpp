/*
 * Holds at most one named resource per object, claimed through the process-wide registry and given
 * up on release or destruction. The ticket ties the object to its own claim, not to a later one
 * under the same name.
 */
#include <TAVRO/TOOLS/CWaitingResource.h>

#include "WaitingResourceRegistry.h"

namespace TAVRO::Tools {

CWaitingResource::CWaitingResource(const std::string& name) : defaultName_(name) {}

CWaitingResource::~CWaitingResource() {
    Release();
}

bool CWaitingResource::WaitingUntilOwn(const std::string& name, double timeout) {
    const std::string& wanted = name.empty() ? defaultName_ : name;
    if (wanted.empty()) {
        return false;
    }
    if (Owns() && owned_ == wanted) {
        return true;
    }
    // Copied: `wanted` may be owned_ itself, which Release clears.
    std::string target = wanted;
    // The old resource goes before the wait for the new one, so a failed wait leaves the object
    // owning nothing.
    Release();
    const std::uint64_t ticket = WaitingResourceRegistry::Instance().Acquire(target, timeout);
    if (ticket == 0) {
        return false;
    }
    owned_ = std::move(target);
    owns_ = true;
    ticket_ = ticket;
    return true;
}

bool CWaitingResource::Owns() const {
    // owns_ is copied by a fork, but the child's registry is emptied, so the registry decides.
    return owns_ && WaitingResourceRegistry::Instance().Holds(owned_, ticket_);
}

bool CWaitingResource::Release() {
    if (!owns_) {
        return false;
    }
    WaitingResourceRegistry& registry = WaitingResourceRegistry::Instance();
    const bool held = registry.Holds(owned_, ticket_); // false in a forked child
    registry.Release(owned_, ticket_);
    owns_ = false;
    owned_.clear();
    ticket_ = 0;
    return held;
}

} // namespace TAVRO::Tools
