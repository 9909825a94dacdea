/*
 * Lists the plug-in modules of a directory by reading their files, without loading them. The
 * directory pass collects the matching file names, sorts them, and for each one reads the
 * information section and hands its text to the parser, which fills the same record. A file
 * without readable information still gets a record, so callers must look at hasInfo before they
 * use the other fields. The Python plug-ins are added last, after the sorted modules.
 */
#include "host/program/PluginInspection.h"

#include "host/program/PythonPluginInspection.h"

#include <TAVRO/APP/PluginHelper.h>
#include <TAVRO/PLATFORM/Environment.h>
#include <TAVRO/PLATFORM/Files.h>
#include <TAVRO/PLATFORM/ModuleFile.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace TAVRO::Host {
namespace {

// More is not plug-in information.
constexpr std::size_t kMaxInfoBytes = 16 * 1024;

// The size test comes first because the subtraction would wrap round for a text shorter than the
// ending.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

bool ParsePluginInfo(const std::string& section, InspectedPlugin& plugin) {
    // The section is one NUL-terminated text; anything after the NUL is padding.
    std::istringstream lines(section.substr(0, section.find('\0')));
    std::string line;
    // The first line must match exactly; otherwise the record is left untouched.
    if (!std::getline(lines, line) || line != "TAVRO-PLUGIN-INFO 1") {
        return false;
    }
    while (std::getline(lines, line)) {
        const std::string::size_type equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, equals);
        // Only the first equals sign splits the line, so description=a=b gives the value a=b.
        const std::string value = line.substr(equals + 1);
        if (key == "name") {
            plugin.name = value;
        } else if (key == "version") {
            plugin.version = value;
        } else if (key == "description") {
            plugin.description = value;
        } else if (key == "services") {
            plugin.services = value;
        }
    }
    return true;
}

bool InspectPluginDirectory(const std::string& directory, std::vector<InspectedPlugin>& plugins) {
    plugins.clear();
    std::error_code error;
    std::filesystem::directory_iterator it(directory, error);
    if (error) {
        return false;
    }
    std::vector<std::string> names;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) {
            return false;
        }
        const std::string name = it->path().filename().string();
        if (EndsWith(name, ".so") && Platform::IsRegularFile(it->path().string())) {
            names.push_back(name);
        }
    }
    // Directory order is unspecified; sorting makes the listing the same each time.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        InspectedPlugin plugin;
        plugin.file = name;
        std::string section;
        plugin.hasInfo =
            Platform::ReadModuleSection(Platform::JoinPath(directory, name),
                                        TAVRO_APP_PLUGIN_INFO_SECTION, kMaxInfoBytes, section) &&
            ParsePluginInfo(section, plugin);
        plugins.push_back(plugin);
    }
    // The Python plug-ins a bridge module in this directory would run.
    InspectPythonPlugins(directory, plugins);
    return true;
}

} // namespace TAVRO::Host
