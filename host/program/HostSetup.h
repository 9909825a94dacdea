#pragma once

#include "host/program/HostOptions.h"
#include "host/program/OgreRuntime.h"
#include "host/program/PrivateDisplay.h"
#include "host/reference/ReferenceHost.h"

#include <memory>
#include <string>

namespace TAVRO::Host {

// Everything a command works with: OGRE, the host object bound to the manager, and where the
// two plug-in lists are.
struct HostSession {
    // The host's own virtual display when none was set; first, so that it goes last.
    std::unique_ptr<PrivateDisplay> display;
    std::unique_ptr<OgreRuntime> ogre;
    std::unique_ptr<CReferenceHost> host;
    std::string programList;       // <plug-in dir>/TAVRO.APP
    std::string applicationList;   // <config dir>/TAVRO.APP, or empty without a "ConfigDir"
    std::string applicationFolder; // <config dir>/plugin

    // Unbinds the host from the manager before the host and OGRE go.
    ~HostSession();
};

// Makes the directories of `options` absolute, sets "ConfigDir" when --config was given (else the
// environment's "ConfigDir", if any, stays in force), starts OGRE (on a private virtual display of
// its own when DISPLAY is not set, except for `view`, which shows a window to the user), makes
// the host object and binds it to the manager (SetHost). False, with the reason in `error`, when
// OGRE or the display does not start or the environment cannot be set.
bool StartHostSession(const HostOptions& options, HostSession& session, std::string& error);

} // namespace TAVRO::Host
