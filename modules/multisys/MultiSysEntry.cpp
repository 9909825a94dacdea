// The module's one export: the service object for an interface id.

#include "modules/multisys/EventToolsService.h"

extern "C" __attribute__((visibility("default"))) void*
TAVROMultiSysGetService(const GUID* interfaceId) {
    if (interfaceId == nullptr || *interfaceId != TAVRO::APP::IID_EventTools) {
        return nullptr;
    }
    try {
        return static_cast<TAVRO::APP::IEventTools*>(
            &TAVRO::MultiSys::CEventToolsService::Instance());
    } catch (...) {
        return nullptr; // no memory for the service
    }
}
