#pragma once

#include "host/program/HostConsole.h"
#include "host/program/HostSetup.h"

namespace TAVRO::Bench {

// The reference host with the demo's plug-ins (program plug-ins of `pluginDirectory`,
// application plug-ins of its config/ folder), after they did their work, as appsys-host run
// leaves the scene before it writes its picture. Ends the program with a failure when a plug-in
// does not load, refuses the run or reports a problem. When the object goes, the plug-ins are
// unloaded and the host's clearing calls made, before OGRE goes.
class DemoSite {
public:
    explicit DemoSite(const char* pluginDirectory);
    ~DemoSite();
    DemoSite(const DemoSite&) = delete;
    DemoSite& operator=(const DemoSite&) = delete;

    const Host::HostScene& Scene() const { return session_.ogre->Scene(); }

private:
    Host::HostConsole console_;
    Host::HostSession session_;
};

} // namespace TAVRO::Bench
