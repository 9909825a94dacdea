// The reference host's project-file loader on any bytes: the bytes are a project file on disk
// (the host's header, then the project stream), loaded as `appsys-host run --load` loads it, with
// the story checked and the end of the project compared with the end of the file; then every
// cached item the file names is fetched from it, as a plug-in would.

#include "host/program/ProjectSession.h"
#include "host/reference/ReferenceHost.h"
#include "project/ProjectImp.h"
#include "services/SingleInstance.h"
#include "story/DataStoryImp.h"
#include "story/StoryImp.h"

#include <TAVRO/APP/ITVXAppManager.h>
#include <TAVRO/APP/IToolsFromAppSys.h>
#include <TAVRO/PLATFORM/Files.h>
#include <TAVRO/TOOLS/CDataFile.h>

#include <cstdint>
#include <string>

namespace {

// The file that holds the current input; deleted when the fuzzer exits.
struct InputFile {
    InputFile() : path(TAVRO::Tools::CDataFile::GetTempFileNameA()) {}
    ~InputFile() { TAVRO::Platform::DeleteFilePath(path); }
    std::string path;
};

const std::string& InputPath() {
    static InputFile file;
    return file.path;
}

bool WriteInput(const uint8_t* data, size_t size) {
    TAVRO::Tools::CDataFile file;
    return file.Open(InputPath().c_str(), 0x1002) == 1 &&
           file.WriteBuffer(data, static_cast<unsigned>(size)) && file.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace TAVRO::APP::System;
    if (!WriteInput(data, size)) {
        return 0;
    }
    // A host of its own for every input: what it remembers (project files, claimed names) does
    // not pile up over the run.
    TAVRO::Host::HostSettings settings;
    settings.workingDirectory = TAVRO::Platform::CurrentDirectory();
    settings.activeProjectId = TAVRO::Platform::NewGuid();
    TAVRO::Host::CReferenceHost host(settings, TAVRO::Host::HostScene{});
    TAVRO::APP::ITVXAppManager* manager = TAVRO::APP::GetAppManager();
    manager->SetHost(&host);
    TAVRO::APP::IToolsFromAppSys& tools = *manager->GetToolsFromAppSys();

    GUID loadedId{};
    TAVRO::Host::LoadProjectIntoHost(InputPath(), nullptr, host, tools, loadedId);
    CProjectSingleImp& project = TAVRO::APP::SingleInstance<CProjectImp>::Get()->Single().Project();
    for (const GUID& id : project.Cache().EntryIds()) {
        ExtensionItem item;
        item.id = id;
        project.GetItem(&item);
    }

    tools.ClearProjectData();
    CStoryImp& store = *TAVRO::APP::SingleInstance<CStoryImp>::Get();
    store.DeleteAll();
    for (auto* story : store.StoryIndex().InOrder()) {
        store.DeleteStory(story, true);
    }
    manager->SetHost(nullptr);
    return 0;
}
