#pragma once

#include "host/program/HostConsole.h"
#include "host/program/HostSetup.h"

#include <TAVRO/PLATFORM/Channels.h>

#include <string>
#include <vector>

namespace TAVRO::Host {

// The outcome of loading one of the two plug-in lists, from the loader's load report.
struct LoadedList {
    std::string listPath;                      // the "TAVRO.APP" read; empty when there is none
    bool managerResult = false;                // the manager's Load...Plugins answer
    std::vector<Platform::PluginReport> lines; // what became of every listed line
    std::string thrown;                        // why the load call threw ("" when it did not)

    // True when the manager succeeded, nothing threw and every listed line is a loaded plug-in
    // (a line naming a module already listed counts as loaded).
    bool AllLoaded() const;
    // True when the load call threw or a plug-in of the list threw (its exception caught by the
    // loader or by the plug-in's helper): its state is unknown.
    bool AnyThrew() const;
    // The lines that did not end loaded.
    std::vector<Platform::PluginReport> Failures() const;
};

// Loads the program plug-ins, then the application plug-ins (when there is a "ConfigDir"),
// through the manager, and keeps the loader's report of each list. An exception that leaves a
// load call is caught and described in `thrown`, naming the plug-in that threw.
void LoadPluginLists(HostSession& session, HostConsole& console, LoadedList& program,
                     LoadedList& application);

// The names of the loaded plug-ins of `list`, comma separated; "none" when there is none.
std::string LoadedNames(const LoadedList& list);

// Sends the run code (APPHOST_RUN) once to every loaded program plug-in, in list order. Returns
// one text per plug-in that answered false or threw, naming it.
std::vector<std::string> SendRunCue(const LoadedList& program, bool projectLoaded);

// Unloads the application plug-ins and then the program plug-ins: always both, whatever the
// first gives. Returns one text per plug-in that refused to unload or threw, naming it, and for a
// manager call that failed without a plug-in to name. The reports go to `unloadReports` too.
std::vector<std::string> UnloadPluginLists(HostConsole& console,
                                           std::vector<Platform::PluginReport>& unloadReports);

// One line about a report: "<name>: <state>[ (version n)][: <detail>]".
std::string DescribeReport(const Platform::PluginReport& report);

// The library's own text of a report that was not shown as a message box, to follow the host's
// line: " (the library: <text>)", or "".
std::string LibraryDetail(const Platform::PluginReport& report);

} // namespace TAVRO::Host
