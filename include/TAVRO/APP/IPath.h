#pragma once

#include <string>

namespace TAVRO::APP::System {

// The path service, entry 9 of the service table: three paths of the host application, for
// plug-ins that see only the service table. Each operation returns the host's string unchanged,
// the empty string included; without a host it returns the empty string.
class IPath {
public:
    virtual ~IPath() = default;

    // The host's path A (IAppHost::GetHostPathA).
    virtual std::string GetPathA() = 0;
    // The host's path B (IAppHost::GetHostPathB).
    virtual std::string GetPathB() = 0;
    // The host's path C (IAppHost::GetHostPathC).
    virtual std::string GetPathC() = 0;
};

} // namespace TAVRO::APP::System
