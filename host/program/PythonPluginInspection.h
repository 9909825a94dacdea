#pragma once

#include "host/program/PluginInspection.h"

#include <string>
#include <vector>

namespace TAVRO::Host {

// Appends the Python plug-ins that `directory`/TAVRO.PY lists, by their list lines, with what
// their plugin_info says, read from the source text (the scripts are not run).
void InspectPythonPlugins(const std::string& directory, std::vector<InspectedPlugin>& plugins);

} // namespace TAVRO::Host
