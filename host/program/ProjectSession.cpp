/*
 * Connects project files with the running host. A load reads the header, tells the host which
 * project and file are current, and then hands the still open file to the library, positioned at
 * the project stream. A save takes the host's active project id, which a load sets.
 */
#include "host/program/ProjectSession.h"

#include <TAVRO/TOOLS/CDataFile.h>

namespace TAVRO::Host {

ProjectFileResult LoadProjectIntoHost(const std::string& path, const GUID* asId,
                                      CReferenceHost& host, APP::IToolsFromAppSys& tools,
                                      GUID& loadedId) {
    Tools::CDataFile file;
    ProjectFileHeader header;
    ProjectFileResult result = OpenProjectFile(path, file, header);
    if (!result.ok) {
        return result;
    }
    // With `asId` given, the id in the file is ignored from here on.
    const GUID id = asId != nullptr ? *asId : header.projectId;
    host.RememberProjectFile(id, path);
    host.SetActiveProjectId(id);
    host.SetProjectFilePath(path);
    // The header's version goes along because the stream's format may depend on it.
    if (!tools.LoadProjectData(&id, &file, header.version, true)) {
        return {false, "the project service could not read the project in " + path +
                           " (a damaged file, or one written by another program?)"};
    }
    loadedId = id;
    return {true, ""};
}

ProjectFileResult SaveProjectFromHost(const std::string& path, CReferenceHost& host,
                                      APP::IToolsFromAppSys& tools) {
    return SaveProjectFile(path, host.Settings().activeProjectId, tools);
}

} // namespace TAVRO::Host
