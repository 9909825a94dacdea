#pragma once

#include <TAVRO/APP/Forward.h>

#include <string>

namespace TAVRO::APP::System {

// The waiting-resource service, entry 8 of the service table: named waiting resources of the
// tools library (TAVRO::Tools::CWaitingResourceApp, one owner at a time per name, within and
// across processes) for plug-ins that do not link the tools library themselves, and the name of
// the waiting resource that guards the view camera.
//
// Every resource object handed out belongs to the caller until it hands it back with
// ReleaseWaitingResource; the service keeps no list of them. Objects never handed back keep
// their resource until the process ends.
//
// The table order is part of the binary interface with plug-ins.
class IWaitingResourceManager {
public:
    // Slot 0.
    virtual ~IWaitingResourceManager() = default;

    // Slot 1. The host's GetWaitingResourceName(), unchanged (also when empty); "" without a
    // host.
    virtual std::string GetWaitingResourceName() = 0;

    // Slot 2. A new resource object constructed with `name`; it owns nothing yet and no waiting
    // takes place. Null when memory runs out.
    virtual Tools::CWaitingResourceApp* CreateWaitingResource(std::string name) = 0;

    // Slot 3. Waits until the resource called `name` is owned, for at most `timeout` seconds
    // (negative: without limit), and returns the object that owns it. Null when the time ran out,
    // when the wait can never succeed (the resource is held on this thread) or when memory runs
    // out; no object is left behind then.
    virtual Tools::CWaitingResourceApp* WaitForResource(std::string name, double timeout) = 0;

    // Slot 4. Destroys a resource object handed out by this service, giving up what it owns.
    // False for null, and when the destruction failed.
    virtual bool ReleaseWaitingResource(Tools::CWaitingResourceApp* resource) = 0;
};

} // namespace TAVRO::APP::System
