#pragma once

#include <TAVRO/PLATFORM/Guid.h>

#include <string>

namespace TAVRO::Host {

// What the command line asks for. Paths are as given; the commands make them absolute.
struct HostOptions {
    enum class Command { Run, Plugins };
    Command command = Command::Run;

    std::string pluginDirectory; // program plug-ins: <dir>/TAVRO.APP
    std::string configDirectory; // "ConfigDir" for the run; empty: leave the environment alone
    std::string loadPath;        // project file to load; empty: start a new project
    std::string savePath;        // project file to save; empty: save nothing
    bool multiProject = false;
    bool hasProjectId = false;
    GUID projectId = Platform::kNullGuid;
};

} // namespace TAVRO::Host
