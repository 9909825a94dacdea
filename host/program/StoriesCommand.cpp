/*
 * Lists the stories of a project file on standard output without building a scene. StoriesCommand
 * turns exceptions into a message and exit code 1; ListProjectStories binds a temporary host,
 * loads the project into it, and prints what ListStories finds in the story service. The host must
 * be bound before loading, and its destructor undoes both on each way out.
 */
#include "host/program/Commands.h"

#include "host/program/HostConsole.h"
#include "host/program/ProjectSession.h"
#include "host/program/StoryLookup.h"

#include <TAVRO/APP/AppSystemTable.h>
#include <TAVRO/APP/ITVXAppManager.h>
#include <TAVRO/PLATFORM/Files.h>

#include <cstdio>
#include <exception>
#include <memory>

namespace TAVRO::Host {
namespace {

// A host without a scene, bound for the command; the project it loaded is cleared again.
class SceneLessHost {
public:
    SceneLessHost() {
        HostSettings settings;
        settings.workingDirectory = Platform::CurrentDirectory();
        settings.activeProjectId = Platform::NewGuid();
        host_ = std::make_unique<CReferenceHost>(settings, HostScene{});
        APP::GetAppManager()->SetHost(host_.get());
    }
    // The project data is cleared while the host is still bound. host_ is destroyed after this
    // body, so the application manager lets go of the pointer before the host is gone.
    ~SceneLessHost() {
        Tools().ClearProjectData();
        APP::GetAppManager()->SetHost(nullptr);
    }
    SceneLessHost(const SceneLessHost&) = delete;
    SceneLessHost& operator=(const SceneLessHost&) = delete;

    CReferenceHost& Host() { return *host_; }
    static APP::IToolsFromAppSys& Tools() { return *APP::GetAppManager()->GetToolsFromAppSys(); }

private:
    std::unique_ptr<CReferenceHost> host_;
};

void PrintStories(const std::string& path, const std::vector<StoryListing>& stories) {
    std::printf("stories in %s: %zu\n", path.c_str(), stories.size());
    for (const StoryListing& story : stories) {
        std::string camera = "no camera channel";
        if (story.hasCameraChannel) {
            char text[96];
            // Three significant digits: a duration of 12.345 prints as 12.3 s.
            std::snprintf(text, sizeof text, "%.3g s, %d camera points", story.duration,
                          story.cameraPoints);
            camera = text;
        }
        std::printf("  %s  \"%s\"  %s\n", Platform::GuidToString(story.id).c_str(),
                    OneLine(story.name).c_str(), camera.c_str());
    }
}

int ListProjectStories(const HostOptions& options) {
    HostConsole console;
    console.SetQuiet(true);
    SceneLessHost bound;
    GUID loadedId{};
    const ProjectFileResult loaded =
        LoadProjectIntoHost(options.loadPath, nullptr, bound.Host(), bound.Tools(), loadedId);
    if (!loaded.ok) {
        HostComplains(loaded.error);
        return 1;
    }
    APP::AppSystemTable* table = APP::GetAppManager()->GetSystem();
    if (table == nullptr || table->pStory == nullptr) {
        HostComplains("this library has no story service");
        return 1;
    }
    PrintStories(options.loadPath, ListStories(*table->pStory));
    // The listing reads names and channels from the live stories, so they are deleted only after
    // printing.
    table->pStory->DeleteAll();
    return 0;
}

} // namespace

int StoriesCommand(const HostOptions& options) {
    try {
        return ListProjectStories(options);
    } catch (const std::exception& e) {
        HostComplains(std::string("the stories could not be listed: ") + e.what());
    }
    return 1;
}

} // namespace TAVRO::Host
