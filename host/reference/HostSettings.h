#pragma once

#include <TAVRO/PLATFORM/Guid.h>

#include <string>

namespace TAVRO::Host {

// What the reference host answers about itself, fixed for a run (from the command line).
struct HostSettings {
    // The program plug-in directory: GetAppDirectory, the base of "<dir>/TAVRO.APP". Absolute and
    // in normal form, without a trailing separator; empty when the host has none.
    std::string appDirectory;
    // The configuration directory ("ConfigDir") of the run, or empty.
    std::string configDirectory;
    // The directory that relative paths in NormalizePath start from.
    std::string workingDirectory;
    // Multi-project mode (IsMultiProjectMode answers 1) or single-project mode (0).
    bool multiProject = false;
    // GetActiveProjectId.
    GUID activeProjectId = Platform::kNullGuid;
};

} // namespace TAVRO::Host
