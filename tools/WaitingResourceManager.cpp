/*
 * Creates, waits for and frees waiting-resource objects, and asks the current host for the
 * resource name. Objects are made with new and handed out as raw pointers, to be deleted through
 * ReleaseWaitingResource; failures, exceptions included, come back as null or false.
 */
#include "tools/WaitingResourceManager.h"

#include "services/Services.h"

#include <TAVRO/APP/IAppHost.h>
#include <TAVRO/TOOLS/CWaitingResourceApp.h>

namespace TAVRO::APP::System {

std::string CWaitingResourceManager::GetWaitingResourceName() {
    IAppHost* host = Services::CurrentHost();
    return host != nullptr ? host->GetWaitingResourceName() : std::string();
}

Tools::CWaitingResourceApp* CWaitingResourceManager::CreateWaitingResource(std::string name) {
    try {
        return new Tools::CWaitingResourceApp(name);
    } catch (...) {
        return nullptr; // out of memory
    }
}

Tools::CWaitingResourceApp* CWaitingResourceManager::WaitForResource(std::string name,
                                                                     double timeout) {
    // Declared outside the try so that the release below sees it on every failing path: null if
    // construction threw, the object if the wait failed or threw.
    Tools::CWaitingResourceApp* resource = nullptr;
    try {
        resource = new Tools::CWaitingResourceApp("");
        if (resource->WaitingUntilOwn(name, timeout)) {
            return resource;
        }
    } catch (...) {
        // out of memory while making the object or waiting: no object is handed out
    }
    ReleaseWaitingResource(resource);
    return nullptr;
}

bool CWaitingResourceManager::ReleaseWaitingResource(Tools::CWaitingResourceApp* resource) {
    if (resource == nullptr) {
        return false;
    }
    try {
        delete resource;
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace TAVRO::APP::System
