#pragma once

#include <TAVRO/APP/IWaitingResourceManager.h>

namespace TAVRO::APP::System {

// The waiting-resource service (entry 8 of the service table). Holds no state; the single
// instance is SingleInstance<CWaitingResourceManager>::Get(). Every object it hands out belongs
// to the caller until ReleaseWaitingResource.
class CWaitingResourceManager : public IWaitingResourceManager {
public:
    CWaitingResourceManager() = default;

    std::string GetWaitingResourceName() override;
    Tools::CWaitingResourceApp* CreateWaitingResource(std::string name) override;
    Tools::CWaitingResourceApp* WaitForResource(std::string name, double timeout) override;
    bool ReleaseWaitingResource(Tools::CWaitingResourceApp* resource) override;
};

} // namespace TAVRO::APP::System
