/*
 * Starts a host session, loads both plug-in lists, prints what became of each module and unloads
 * everything again. The exit code is 0 only when both listings are good and both unloads succeed;
 * a session that does not start gives 1 at once. The console is declared before the session, so it
 * outlives the session's teardown.
 */
#include "host/program/Commands.h"

#include "host/program/HostConsole.h"
#include "host/program/HostSetup.h"
#include "host/program/PluginLoading.h"

#include <TAVRO/APP/ITVXAppManager.h>

#include <cstdio>

namespace TAVRO::Host {
namespace {

// The result can be false although every line says "loaded", because AllLoaded also asks for the
// manager's own success.
bool PrintList(const char* title, const LoadedList& list) {
    if (list.listPath.empty()) {
        std::printf("%s: none (no ConfigDir)\n", title);
        return true;
    }
    std::printf("%s (%s):\n", title, list.listPath.c_str());
    if (!list.listRead) {
        std::printf("  the list file cannot be read\n");
        return false;
    }
    if (list.plugins.empty()) {
        std::printf("  (the list names no plug-in)\n");
    }
    for (const ListedPlugin& plugin : list.plugins) {
        // The temporary string behind c_str() lives until the printf call has ended.
        std::printf("  %-24s %s\n", plugin.name.c_str(),
                    plugin.loaded ? "loaded" : ("NOT loaded: " + plugin.problem).c_str());
    }
    return list.AllLoaded();
}

} // namespace

int PluginsCommand(const HostOptions& options) {
    HostConsole console;
    // The listing states what the loader reported, so its texts are not printed twice.
    console.SetQuiet(true);
    HostSession session;
    std::string error;
    if (!StartHostSession(options, session, error)) {
        HostComplains(error);
        return 1;
    }
    LoadedList program;
    LoadedList application;
    LoadPluginLists(session, console, program, application);
    bool good = PrintList("program plug-ins", program);
    // PrintList stands left of && so that the second list is printed even when the first was bad.
    good = PrintList("application plug-ins", application) && good;
    std::fflush(stdout);
    // Unloading reverses the load order. When the application plug-ins refuse, the || stops there
    // and the program plug-ins are not asked.
    if (!APP::GetAppManager()->UnloadAppPlugins() ||
        !APP::GetAppManager()->UnloadProgramPlugins()) {
        HostComplains("a plug-in refused to unload");
        good = false;
    }
    return good ? 0 : 1;
}

} // namespace TAVRO::Host
