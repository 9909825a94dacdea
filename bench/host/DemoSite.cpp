/*
 * Starts a host session, loads the program and application plug-ins and cues the program ones, so
 * that a constructed object means a finished demo scene. Each failing step ends in Fail, so the
 * later steps build on the earlier ones. The destructor's body runs while the session member still
 * exists, which its clearing calls need.
 */
#include "host/DemoSite.h"

#include "RatioReport.h"

#include "host/program/HostOptions.h"
#include "host/program/PluginLoading.h"

#include <TAVRO/APP/AppSystemTable.h>
#include <TAVRO/APP/IError.h>
#include <TAVRO/APP/ITVXAppManager.h>
#include <TAVRO/APP/IToolsFromAppSys.h>

#include <string>
#include <vector>

namespace TAVRO::Bench {
namespace {

bool ProblemReported() {
    APP::AppSystemTable* table = APP::GetAppManager()->GetSystem();
    std::string text;
    // GetError returning false is taken as a reported problem. Without a system table or an error
    // object the answer is that there is none.
    return table != nullptr && table->pError != nullptr && !table->pError->GetError(text, nullptr);
}

} // namespace

DemoSite::DemoSite(const char* pluginDirectory) {
    console_.SetQuiet(true);
    Host::HostOptions options;
    options.pluginDirectory = pluginDirectory;
    options.configDirectory = std::string(pluginDirectory) + "/config";
    std::string error;
    if (!Host::StartHostSession(options, session_, error)) {
        Fail(error.c_str());
    }
    Host::LoadedList program;
    Host::LoadedList application;
    Host::LoadPluginLists(session_, console_, program, application);
    if (!program.AllLoaded() || !application.AllLoaded()) {
        Fail("the demo's plug-ins did not all load");
    }
    // An empty result means that no plug-in refused the cue. Problems reported only through the
    // error object are asked for separately.
    if (!Host::SendRunCue(program, false).empty() || ProblemReported()) {
        Fail("the demo's plug-ins did not do their work");
    }
}

DemoSite::~DemoSite() {
    std::vector<Platform::PluginReport> unloaded;
    Host::UnloadPluginLists(console_, unloaded);
    // Clearing follows the unloading, so it also covers drawings and data that the plug-ins left
    // behind.
    APP::IToolsFromAppSys& tools = *APP::GetAppManager()->GetToolsFromAppSys();
    tools.ClearProjectData();
    tools.ClearSceneObjects();
    tools.DestroyAll2DLayers();
    tools.ClearAll3DDrawings();
}

} // namespace TAVRO::Bench
