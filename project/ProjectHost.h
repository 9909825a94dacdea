#pragma once

#include <TAVRO/APP/IAppHost.h>
#include <TAVRO/APP/ITVXAppManager.h>

namespace TAVRO::APP::System {

// The host as the manager holds it at this moment; null when none is set. Every project call
// that needs the host asks anew and fails when there is none.
inline IAppHost* ProjectHost() {
    ITVXAppManager* manager = GetAppManager();
    return manager != nullptr ? manager->GetHost() : nullptr;
}

} // namespace TAVRO::APP::System
