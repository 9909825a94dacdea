#include "host/program/Commands.h"

#include "host/program/HostConsole.h"
#include "host/program/HostSetup.h"
#include "host/program/OutputClashes.h"
#include "host/program/PluginLoading.h"
#include "host/program/ProjectSession.h"
#include "host/program/SceneOutputs.h"
#include "host/program/SceneViewer.h"
#include "host/program/StoryLookup.h"

#include <TAVRO/APP/AppSystemTable.h>
#include <TAVRO/APP/IError.h>
#include <TAVRO/APP/IStory.h>
#include <TAVRO/APP/ITVXAppManager.h>
#include <TAVRO/APP/IToolsFromAppSys.h>
#include <TAVRO/APP/PluginHelper.h>
#include <TAVRO/PLATFORM/Environment.h>

#include <exception>
#include <string>
#include <vector>

namespace TAVRO::Host {
namespace {

// Says what became of a list, and complains about each listed line that did not load.
bool ReportList(const char* what, const LoadedList& list) {
    if (list.listPath.empty()) {
        HostSays(std::string("no ConfigDir, so no ") + what + " plug-ins");
        return list.managerResult;
    }
    HostSays(std::string(what) + " plug-ins loaded: " + LoadedNames(list));
    for (const Platform::PluginReport& failure : list.Failures()) {
        HostComplains(failure.state == Platform::PluginState::ListUnreadable
                          ? std::string("cannot read the ") + what + " list " + list.listPath
                          : DescribeReport(failure) + LibraryDetail(failure));
    }
    if (!list.thrown.empty()) {
        HostComplains(list.thrown);
    }
    if (!list.managerResult && list.Failures().empty() && list.thrown.empty()) {
        HostComplains(std::string("the manager could not load the ") + what + " plug-ins");
    }
    return list.AllLoaded();
}

// The project step's result; an exception that leaves it (from the library or a plug-in it
// called) is its failure.
template <class Step> ProjectFileResult Guarded(Step step) {
    try {
        return step();
    } catch (const std::exception& e) {
        ProjectFileResult failed;
        failed.error = std::string("an exception left the step: ") + e.what();
        return failed;
    } catch (...) {
        ProjectFileResult failed;
        failed.error = "an exception that is not a std::exception left the step";
        return failed;
    }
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

// --new-story: a story made through the host's entry point, named, appended to the book and
// written into the project.
bool AddNewStory(APP::IToolsFromAppSys& tools, const std::string& name) {
    APP::System::IStory::IDataStory* story = tools.NewStory();
    APP::AppSystemTable* table = APP::GetAppManager()->GetSystem();
    APP::System::IStory::IDataStoryBook* book =
        table != nullptr && table->pStory != nullptr ? table->pStory->GetStoryBook() : nullptr;
    if (story == nullptr || book == nullptr || !story->SetName(name) ||
        !book->InsertStory(static_cast<uint32_t>(book->GetStoryCount()), story)) {
        HostComplains("the story \"" + name + "\" could not be made");
        return false;
    }
    HostSays("story \"" + name + "\" added to the story book as " +
             Platform::GuidToString(story->GetID()) + ", empty: before it can be flown, " +
             kHowStoriesGetCameraKeys);
    // The story book goes into the project's story item at once, so that the project holds the
    // new story even before (or without) a save.
    if (!tools.SaveStoryData()) {
        HostComplains("the story book could not be written into the project");
        return false;
    }
    return true;
}

// --notify: what picking the item of that name does, with what the scene service answered.
bool NotifyByName(APP::IToolsFromAppSys& tools, const std::string& name) {
    bool flagA = false;
    bool flagB = false;
    if (!tools.NotifySceneObjectsByName(name, true, &flagA, &flagB)) {
        HostComplains("the scene service could not tell the objects named \"" + name + "\"");
        return false;
    }
    // A record that matches with both flags clear cannot be told from no match.
    HostSays("scene objects named \"" + name + "\": flag A " + (flagA ? "true" : "false") +
             ", flag B " + (flagB ? "true" : "false"));
    return true;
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
    // After a plug-in threw, its state is unknown: nothing is run or saved, only unloaded.
    const bool pluginThrew = program.AnyThrew() || application.AnyThrew();
    // The modules and scripts the lists named are inputs too: no output may be written over one.
    std::vector<RunFile> files = RunFilesOf(options);
    AddPluginFiles(program.lines, files);
    AddPluginFiles(application.lines, files);
    std::string clash;
    const bool outputsClash = !CheckNoOutputClash(files, clash);
    if (outputsClash) {
        HostComplains(clash + ": an output would destroy a plug-in; nothing is run or written");
        good = false;
    }

    // After a failed load nothing more happens: a save would overwrite the file with less.
    bool projectGood = !pluginThrew && !outputsClash;
    bool projectLoaded = false;
    if (projectGood && !options.loadPath.empty()) {
        HostSays("loading the project file " + options.loadPath);
        GUID loadedId{};
        const ProjectFileResult loaded = Guarded([&] {
            return LoadProjectIntoHost(options.loadPath,
                                       options.hasProjectId ? &options.projectId : nullptr, host,
                                       tools, loadedId);
        });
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
        const std::vector<std::string> failures = SendRunCue(program, projectLoaded);
        for (const std::string& failure : failures) {
            HostComplains(failure);
        }
        // A failed run keeps the old project file.
        projectGood = failures.empty();
        if (projectGood && !options.newStoryName.empty()) {
            projectGood = AddNewStory(tools, options.newStoryName);
        }
        if (projectGood && !options.notifyName.empty()) {
            projectGood = NotifyByName(tools, options.notifyName);
        }
        good = projectGood && good;
        good = WriteSceneOutputs(options, host) && good;
        if (viewing) {
            good = RunSceneViewer(options, host) && good;
        }
    }

    // A problem a plug-in reported so far means its part of the project may be missing: the
    // old file is kept. (One reported while the project is saved is caught before the new file
    // replaces the old one.)
    std::string problemShown;
    if (projectGood && !options.savePath.empty()) {
        problemShown = ReportedPluginProblem();
        if (!problemShown.empty()) {
            HostComplains("nothing is saved to " + options.savePath +
                          ": a plug-in reported a problem: " + OneLine(problemShown));
            projectGood = false;
            good = false;
        }
    }
    if (projectGood && !options.savePath.empty()) {
        HostSays("saving project " + Platform::GuidToString(host.Settings().activeProjectId) +
                 " to " + options.savePath);
        const ProjectFileResult saved =
            Guarded([&] { return SaveProjectFromHost(options.savePath, host, tools); });
        if (saved.ok) {
            HostSays("project saved");
        } else {
            HostComplains(SaveFailureText(options.savePath, saved));
            problemShown = ReportedPluginProblem();
            good = false;
        }
    }

    HostSays("unloading the plug-ins");
    std::vector<Platform::PluginReport> unloaded;
    for (const std::string& problem : UnloadPluginLists(console, unloaded)) {
        HostComplains(problem);
        good = false;
    }
    good = ClearEverything(tools, options.reportClear) && good;

    const std::string problem = ReportedPluginProblem();
    if (!problem.empty() && problem != problemShown) {
        HostComplains("a plug-in reported a problem: " + problem);
        good = false;
    }
    HostSays(good ? "done" : "finished with errors");
    return good ? 0 : 1;
}

} // namespace TAVRO::Host
