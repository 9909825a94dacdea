#include "host/program/Commands.h"

#include "host/program/HostConsole.h"
#include "host/program/HostSetup.h"
#include "host/program/PluginLoading.h"
#include "host/program/ProjectSession.h"
#include "host/program/SceneOutputs.h"
#include "host/program/SceneViewer.h"

#include <TAVRO/APP/AppSystemTable.h>
#include <TAVRO/APP/IError.h>
#include <TAVRO/APP/ITVXAppManager.h>
#include <TAVRO/APP/IToolsFromAppSys.h>
#include <TAVRO/APP/PluginHelper.h>
#include <TAVRO/PLATFORM/Environment.h>

namespace TAVRO::Host {
namespace {

// Says what became of a list, and complains about each module that did not load.
bool ReportList(const char* what, const LoadedList& list) {
    if (list.listPath.empty()) {
        HostSays(std::string("no ConfigDir, so no ") + what + " plug-ins");
        return list.managerResult;
    }
    if (!list.listRead) {
        HostComplains(std::string("cannot read the ") + what + " list " + list.listPath);
        return false;
    }
    bool good = list.managerResult;
    HostSays(std::string(what) + " plug-ins loaded: " + LoadedNames(list));
    for (const ListedPlugin& plugin : list.plugins) {
        if (!plugin.loaded) {
            HostComplains(plugin.name + ": " + plugin.problem);
            good = false;
        }
    }
    if (!good && list.plugins.empty()) {
        HostComplains(std::string("the manager could not load the ") + what + " plug-ins");
    }
    return good;
}

// The run cue for every loaded program plug-in, in list order.
void SendRunCue(const LoadedList& program, bool projectLoaded) {
    APP::AppHostRunInfo info;
    info.projectLoaded = projectLoaded;
    for (const ListedPlugin& plugin : program.plugins) {
        if (plugin.loaded) {
            APP::AppPluginMessage message{APP::APPHOST_RUN, &info};
            APP::GetAppManager()->SendPluginMessage(plugin.path, &message);
        }
    }
}

// The problem a plug-in left in the error object, or "".
std::string ReportedProblem() {
    APP::AppSystemTable* table = APP::GetAppManager()->GetSystem();
    if (table == nullptr || table->pError == nullptr) {
        return "";
    }
    std::string text;
    if (table->pError->GetError(text, nullptr)) {
        return "";
    }
    return text;
}

// The host's clearing entry points, run at the end of every run so that the next run starts
// from nothing; with --clear each result is reported and a refusal fails the run.
bool ClearEverything(APP::IToolsFromAppSys& tools, bool report) {
    const struct {
        const char* what;
        bool (APP::IToolsFromAppSys::*clear)();
    } steps[] = {
        {"project data", &APP::IToolsFromAppSys::ClearProjectData},
        {"scene objects", &APP::IToolsFromAppSys::ClearSceneObjects},
        {"2D layers", &APP::IToolsFromAppSys::DestroyAll2DLayers},
        {"3D drawings", &APP::IToolsFromAppSys::ClearAll3DDrawings},
    };
    bool good = true;
    for (const auto& step : steps) {
        const bool done = (tools.*step.clear)();
        if (report) {
            HostSays(std::string("clear ") + step.what + ": " + (done ? "true" : "false"));
            good = done && good;
        }
    }
    return good;
}

bool HasDisplay() {
    std::string display;
    return Platform::GetEnvironmentValue("DISPLAY", display) && !display.empty();
}

} // namespace

int RunCommand(const HostOptions& options) {
    HostConsole console;
    HostSession session;
    std::string error;
    const bool viewing = options.command == HostOptions::Command::View;
    if (viewing && !HasDisplay()) {
        HostComplains("view shows the scene in a window and needs an X display; DISPLAY is not "
                      "set (scripts/with-display gives a virtual one)");
        return 1;
    }
    if (!CheckSceneOutputs(options, error)) {
        HostComplains(error);
        return 1;
    }
    HostSays("starting OGRE (GL render system, hidden window) and the host");
    if (!StartHostSession(options, session, error)) {
        HostComplains(error);
        return 1;
    }
    CReferenceHost& host = *session.host;
    APP::IToolsFromAppSys& tools = *APP::GetAppManager()->GetToolsFromAppSys();
    if (!options.savePath.empty()) {
        host.SetProjectFilePath(options.savePath);
    }
    bool good = true;

    HostSays("loading the plug-ins listed in " + session.programList +
             (session.applicationList.empty() ? "" : " and " + session.applicationList));
    LoadedList program;
    LoadedList application;
    LoadPluginLists(session, console, program, application);
    good = ReportList("program", program) && good;
    good = ReportList("application", application) && good;

    // After a failed load nothing more happens: a save would overwrite the file with less.
    bool projectGood = true;
    bool projectLoaded = false;
    if (!options.loadPath.empty()) {
        HostSays("loading the project file " + options.loadPath);
        GUID loadedId{};
        const ProjectFileResult loaded = LoadProjectIntoHost(
            options.loadPath, options.hasProjectId ? &options.projectId : nullptr, host, tools,
            loadedId);
        if (loaded.ok) {
            projectLoaded = true;
            HostSays("project " + Platform::GuidToString(loadedId) + " loaded" +
                     (options.multiProject ? " as a member project (multi-project mode)" : ""));
        } else {
            HostComplains(loaded.error);
            projectGood = false;
            good = false;
        }
    }

    if (projectGood) {
        HostSays("telling the program plug-ins to do their work");
        SendRunCue(program, projectLoaded);
        good = WriteSceneOutputs(options, host) && good;
        if (viewing) {
            good = RunSceneViewer(options, host) && good;
        }
    }

    if (projectGood && !options.savePath.empty()) {
        HostSays("saving project " + Platform::GuidToString(host.Settings().activeProjectId) +
                 " to " + options.savePath);
        const ProjectFileResult saved = SaveProjectFromHost(options.savePath, host, tools);
        if (saved.ok) {
            HostSays("project saved");
        } else {
            HostComplains(SaveFailureText(options.savePath, saved));
            good = false;
        }
    }

    HostSays("unloading the plug-ins");
    if (!APP::GetAppManager()->UnloadAppPlugins() ||
        !APP::GetAppManager()->UnloadProgramPlugins()) {
        HostComplains("a plug-in refused to unload");
        good = false;
    }
    good = ClearEverything(tools, options.reportClear) && good;

    const std::string problem = ReportedProblem();
    if (!problem.empty()) {
        HostComplains("a plug-in reported a problem: " + problem);
        good = false;
    }
    HostSays(good ? "done" : "finished with errors");
    return good ? 0 : 1;
}

} // namespace TAVRO::Host
