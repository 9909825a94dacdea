#include "project/PathImp.h"

#include "services/Services.h"

#include <TAVRO/APP/IAppHost.h>

namespace TAVRO::APP::System {
namespace {

std::string HostPath(std::string (IAppHost::*path)()) {
    IAppHost* host = Services::CurrentHost();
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
