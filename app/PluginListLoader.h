#pragma once

#include "app/ListFileReader.h"
#include "app/PluginRecord.h"

#include <TAVRO/APP/AppSystemTable.h>

#include <string>

namespace TAVRO::APP {

class ITVXAppManager;

// Where one list's modules are and how the loader reports on them.
struct PluginListSource {
    std::string moduleDirectory; // a listed name is loaded from moduleDirectory + "/" + name
    bool traceToDebug = false;   // also write each module path and each load failure as debug text
};

// Loads the modules named by `reader`, one by one, by the plug-in protocol (version, init, table
// hand-over) and appends those that accept all three to `list`. Returns false when any module
// could not be loaded or was refused; a listed file that does not exist is reported in a message
// box without changing the result. `table` is the copy handed to the plug-ins. The host's
// GetLastErrorText, asked through `manager` at the moment of a failure, explains load failures.
// An exception thrown by a plug-in leaves through this call; records entered before it stay.
bool LoadListedPlugins(ListFileReader& reader, const PluginListSource& source,
                       AppSystemTable& table, ITVXAppManager& manager, PluginList& list);

// Sends APPMSG_ALLLOADED to every plug-in of `list`, in order. Whatever a plug-in throws is
// caught and ignored, so the rest are still told.
void AnnounceAllLoaded(const PluginList& list);

// Takes every record out of `list` (which is empty afterwards, whatever happens), sends each
// APPMSG_UNLOAD in load order and frees the modules that answered true. False when any plug-in
// refused or a module could not be freed. Exceptions thrown by plug-ins are not caught.
bool UnloadPluginList(PluginList& list);

} // namespace TAVRO::APP
