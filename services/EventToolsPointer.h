#pragma once

#include <TAVRO/APP/IEventTools.h>

namespace TAVRO::APP {

// Obtains the event-tools service of the module "libTAVROMultiSys.so" (found as an outside
// module, services/OutsideModule.h) by calling its export with IID_EventTools. Get() is null when
// the module or its export cannot be found, the module has no such service, or the call threw:
// users treat null as "no answer". The object does not own the service and never calls it on
// destruction.
class CPointer_EventTools {
public:
    CPointer_EventTools();
    // Obtains the service through the given export (null: holds nothing).
    explicit CPointer_EventTools(MultiSysServiceEntry entry);
    virtual ~CPointer_EventTools() = default;
    CPointer_EventTools(const CPointer_EventTools&) = delete;
    CPointer_EventTools& operator=(const CPointer_EventTools&) = delete;

    IEventTools* Get() const { return service_; }

private:
    IEventTools* service_ = nullptr;
};

} // namespace TAVRO::APP
