#pragma once

#include <TAVRO/APP/IEventTools.h>

namespace TAVRO::APP {

// Obtains the event-tools service of the module "libTAVROMultiSys.so" (found as an outside
// module, services/OutsideModule.h) by calling its export with IID_EventTools. Get() is null when
// the module or its export cannot be found, the module has no such service, or the call threw:
// users treat null as "no answer". The object does not own the service and never calls it on
// destruction.
class EventToolsPointer {
public:
    EventToolsPointer();
    // Obtains the service through the given export (null: holds nothing).
    explicit EventToolsPointer(MultiSysServiceEntry entry);
    virtual ~EventToolsPointer() = default;
    EventToolsPointer(const EventToolsPointer&) = delete;
    EventToolsPointer& operator=(const EventToolsPointer&) = delete;

    IEventTools* Get() const { return service_; }

private:
    IEventTools* service_ = nullptr;
};

} // namespace TAVRO::APP
