/*
 * Turns the script list of a folder into InspectedPlugin records, one for each list line that is
 * not a repeat, in list order. A list that cannot be read adds nothing.
 */
#include "host/program/PythonPluginInspection.h"

#include "scripts/ScriptList.h"
#include "scripts/ScriptMetadata.h"

namespace TAVRO::Host {

void InspectPythonPlugins(const std::string& directory, std::vector<InspectedPlugin>& plugins) {
    std::vector<Python::ScriptLine> lines;
    bool present = false;
    if (!Python::ReadScriptList(directory, lines, present)) {
        return;
    }
    for (const Python::ScriptLine& line : lines) {
        if (line.repeated) {
            continue;
        }
        InspectedPlugin plugin;
        plugin.file = line.name;
        Python::ScriptMetadata metadata;
        // A script whose metadata cannot be read still gets a record, with hasInfo false, so that
        // it does not vanish from the listing.
        plugin.hasInfo = Python::InspectScriptMetadata(line.path, metadata) && metadata.hasInfo;
        plugin.name = metadata.name;
        plugin.version = metadata.version;
        plugin.description = metadata.description;
        plugin.services = metadata.services;
        plugins.push_back(plugin);
    }
}

} // namespace TAVRO::Host
