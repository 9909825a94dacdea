#pragma once

#include <TAVRO/APP/AppPlugin.h>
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
};

// One set of loaded plug-ins, in load order.
using PluginList = std::vector<PluginRecord>;

} // namespace TAVRO::APP
