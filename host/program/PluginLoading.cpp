/*
 * Runs the manager's two loads, program plug-ins first, and pairs each with the modules its list
 * names. The console's reports only grow during a load, so the count taken just before it marks
 * where that load's own texts begin. ClassifyLoadOutcomes sees only that slice. The session must
 * already be started, since the manager and the host's settings are used at once.
 */
#include "host/program/PluginLoading.h"

#include <TAVRO/APP/ITVXAppManager.h>

namespace TAVRO::Host {
namespace {

// Copies the tail of the reports; `start` must not exceed their present number.
std::vector<std::string> ReportsSince(const HostConsole& console, std::size_t start) {
    const std::vector<std::string>& all = console.Reports();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(start), all.end());
}

} // namespace

// A list that was read but names no module passes, provided the manager succeeded.
bool LoadedList::AllLoaded() const {
    if (!listRead || !managerResult) {
        return false;
    }
    for (const ListedPlugin& plugin : plugins) {
        if (!plugin.loaded) {
            return false;
        }
    }
    return true;
}

void LoadPluginLists(HostSession& session, const HostConsole& console, LoadedList& program,
                     LoadedList& application) {
    APP::ITVXAppManager* manager = APP::GetAppManager();

    std::size_t start = console.Reports().size();
    program.listPath = session.programList;
    program.managerResult = manager->LoadProgramPlugins();
    program.listRead =
        ReadPluginList(program.listPath, session.host->Settings().appDirectory, program.plugins);
    ClassifyLoadOutcomes(ReportsSince(console, start), program.plugins);

    // Taken again so that a program plug-in's failure is not held against an application plug-in
    // with the same path.
    start = console.Reports().size();
    application.listPath = session.applicationList;
    // Called even without an application list; its answer still counts in AllLoaded.
    application.managerResult = manager->LoadAppPlugins();
    if (!application.listPath.empty()) {
        application.listRead =
            ReadPluginList(application.listPath, session.applicationFolder, application.plugins);
        ClassifyLoadOutcomes(ReportsSince(console, start), application.plugins);
    } else {
        // Without a "ConfigDir" there is nothing to list, and nothing is missing.
        application.listRead = true;
    }
}

std::string LoadedNames(const LoadedList& list) {
    std::string names;
    for (const ListedPlugin& plugin : list.plugins) {
        if (plugin.loaded) {
            // With a and c loaded and b not, the result is "a, c".
            names += names.empty() ? plugin.name : ", " + plugin.name;
        }
    }
    return names.empty() ? "none" : names;
}

} // namespace TAVRO::Host
