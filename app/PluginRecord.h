#pragma once

#include <TAVRO/APP/AppPlugin.h>
#include <TAVRO/PLATFORM/Channels.h>
#include <TAVRO/PLATFORM/Module.h>

#include <string>
#include <vector>

namespace TAVRO::APP {

// The manager's entry for one plug-in that accepted version, initialisation and the table. It
// owns nothing: dropping a record neither tells the plug-in nor frees its module.
struct PluginRecord {
    Platform::ModuleHandle module = nullptr;
    std::string path; // the full path that was loaded
    AppPluginEntryPoint entry = nullptr;
    // Where it was listed, for the load report.
    Platform::PluginListKind list = Platform::PluginListKind::Program;
    std::string listPath;
    int line = 0;
    std::string name;
    int32_t version = 0; // the interface version it answered, once the version check passed
};

// One set of loaded plug-ins, in load order.
using PluginList = std::vector<PluginRecord>;

// A list with the count of its replacements: every load and unload takes the records out and
// counts one more, so a walk over the records can tell that they were replaced under it.
struct PluginSet {
    PluginList records;
    unsigned generation = 0;
};

} // namespace TAVRO::APP
