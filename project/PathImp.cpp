/*
 * Answers the three path queries by asking the current host at every call, through one shared
 * helper.
 */
#include "project/PathImp.h"

#include <TAVRO/APP/IAppHost.h>
#include <TAVRO/APP/ITVXAppManager.h>

namespace TAVRO::APP::System {
namespace {

// `path` selects the host getter to call; without a host the result is an empty string.
std::string HostPath(std::string (IAppHost::*path)()) {
    IAppHost* host = GetAppManager()->GetHost();
    return host != nullptr ? (host->*path)() : std::string();
}

} // namespace

std::string CPathImp::GetPathA() {
    return HostPath(&IAppHost::GetHostPathA);
}

std::string CPathImp::GetPathB() {
    return HostPath(&IAppHost::GetHostPathB);
}

std::string CPathImp::GetPathC() {
    return HostPath(&IAppHost::GetHostPathC);
}

} // namespace TAVRO::APP::System
