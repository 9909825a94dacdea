#pragma once

#include "host/program/HostConsole.h"
#include "host/program/HostSetup.h"
#include "host/program/ListedPlugins.h"

#include <string>
#include <vector>

namespace TAVRO::Host {

// The outcome of loading one of the two plug-in lists.
struct LoadedList {
    std::string listPath;              // the "TAVRO.APP" read; empty when there is none
    bool listRead = false;             // the host could read the list file
    bool managerResult = false;        // the manager's Load...Plugins answer
    std::vector<ListedPlugin> plugins; // every listed module, loaded or with its problem

    // True when the list was read, the manager succeeded and every listed module is loaded.
    bool AllLoaded() const;
};

// Loads the program plug-ins, then the application plug-ins (when there is a "ConfigDir"),
// through the manager, and works out from the loader's reports what became of each listed
// module.
void LoadPluginLists(HostSession& session, const HostConsole& console, LoadedList& program,
                     LoadedList& application);

// The names of the loaded modules of `list`, comma separated; "none" when there is none.
std::string LoadedNames(const LoadedList& list);

} // namespace TAVRO::Host
