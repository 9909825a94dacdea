#pragma once

#include <TAVRO/APP/IPath.h>

namespace TAVRO::APP::System {

// The path service (SingleInstance<CPathImp>, entry 9 of the service table): forwards the host's
// three paths unchanged. See IPath.h.
class CPathImp : public IPath {
public:
    CPathImp() = default;

    std::string GetPathA() override;
    std::string GetPathB() override;
    std::string GetPathC() override;
};

} // namespace TAVRO::APP::System
