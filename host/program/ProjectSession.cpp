/*
 * Carries a project from a file into the running host and back, and puts failed steps into words
 * for the user. A load reads the header, tells the host about the file, and only then hands the
 * rest of the open file to the tools service. A save works on the host's active project id, the
 * one a load has set. Both report through ProjectFileResult, and the plug-ins' shared error object
 * is consulted while a save is under way.
 */
#include "host/program/ProjectSession.h"

#include "host/program/HostConsole.h"

#include <TAVRO/APP/AppSystemTable.h>
#include <TAVRO/APP/IError.h>
#include <TAVRO/APP/IProject.h>
#include <TAVRO/APP/ITVXAppManager.h>
#include <TAVRO/TOOLS/CDataFile.h>

#include <string>

namespace TAVRO::Host {
namespace {

// Whether the current project holds the story's item (a project saved without one has no story
// to lose).
bool HoldsStoryItem() {
    APP::AppSystemTable* table = APP::GetAppManager()->GetSystem();
    if (table == nullptr || table->pProject == nullptr) {
        return false;
    }
    // The lookup goes by id alone; what GetItem may put into the probe is dropped and only its
    // answer counts.
    APP::System::ExtensionItem probe;
    probe.id = kStoryItemId;
    return table->pProject->GetItem(&probe);
}

} // namespace

ProjectFileResult LoadProjectIntoHost(const std::string& path, const GUID* asId,
                                      CReferenceHost& host, APP::IToolsFromAppSys& tools,
                                      GUID& loadedId) {
    Tools::CDataFile file;
    ProjectFileHeader header;
    ProjectFileResult result = OpenProjectFile(path, file, header);
    if (!result.ok) {
        return result;
    }
    const GUID id = asId != nullptr ? *asId : header.projectId;
    // Refused before the host is told anything, so its active project and file path stay as they
    // were. The test covers an id from the caller as well as one from the header.
    if (id == kReservedProjectId) {
        return {false, ReservedIdProblem()};
    }
    host.RememberProjectFile(id, path);
    host.SetActiveProjectId(id);
    host.SetProjectFilePath(path);
    if (!tools.LoadProjectData(&id, &file, header.version, true)) {
        return {false, "the project service could not read the project in " + path +
                           " (a damaged file, or one written by another program?)"};
    }
    // The project's load goes on when its story cannot be read; a run that went on would save
    // the project without it.
    if (!tools.LoadStoryData() && HoldsStoryItem()) {
        return {false, "the story in " + path + " could not be read (a damaged file?)"};
    }
    if (file.GetPosition() != file.Length()) {
        return {false, "the project file " + path + " goes on after the end of its project (" +
                           std::to_string(file.Length() - file.GetPosition()) +
                           " bytes more; a damaged file?)"};
    }
    // Set only on success; after a failure the caller's variable is untouched.
    loadedId = id;
    return {true, ""};
}

std::string SaveFailureText(const std::string& path, const ProjectFileResult& saved) {
    // Tested first, because once the new file has taken the old one's place "left as it was" would
    // be untrue.
    if (saved.replaced) {
        return "saving " + path + " may not have reached the disk: " + saved.error;
    }
    if (saved.targetExisted) {
        return "saving failed, " + path + " is left as it was: " + saved.error;
    }
    return "saving failed, " + path + " was not created: " + saved.error;
}

std::string ReportedPluginProblem() {
    APP::AppSystemTable* table = APP::GetAppManager()->GetSystem();
    if (table == nullptr || table->pError == nullptr) {
        return "";
    }
    std::string text;
    // GetError answering true means there is nothing to report; the text counts only when it
    // answers false.
    if (table->pError->GetError(text, nullptr)) {
        return "";
    }
    return text;
}

ProjectFileResult SaveProjectFromHost(const std::string& path, CReferenceHost& host,
                                      APP::IToolsFromAppSys& tools) {
    // The callback's empty string lets the save go on, and a text becomes the reason it fails.
    return SaveProjectFile(path, host.Settings().activeProjectId, tools, [] {
        const std::string problem = ReportedPluginProblem();
        return problem.empty() ? problem : "a plug-in reported a problem: " + OneLine(problem);
    });
}

} // namespace TAVRO::Host
