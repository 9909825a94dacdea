/*
 * Holds at most one named resource at a time, claimed through the process-wide registry. The
 * members owns_ and owned_ record the claim, and the destructor gives it up.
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
    if (owns_) {
        if (owned_ == wanted) {
            return true;
        }
        // The old name goes before the new one is waited for, so a failed wait leaves nothing
        // held.
        Release();
    }
    // Copied: `wanted` may be owned_ itself.
    std::string target = wanted;
    if (!WaitingResourceRegistry::Instance().Acquire(target, timeout)) {
        return false;
    }
    owned_ = std::move(target);
    owns_ = true;
    return true;
}

bool CWaitingResource::Release() {
    if (!owns_) {
        return false;
    }
    WaitingResourceRegistry::Instance().Release(owned_);
    owns_ = false;
    owned_.clear();
    return true;
}

} // namespace TAVRO::Tools
