#pragma once

#include "host/reference/ProjectFile.h"
#include "host/reference/ReferenceHost.h"

#include <TAVRO/APP/IToolsFromAppSys.h>

#include <string>

namespace TAVRO::Host {

// Loads the project file `path` through `tools` under the file's project id, or under `*asId`
// when given. Before the library reads the stream, the host learns where that project's saved
// data lies (for the file-cached items, which plug-ins may fetch as soon as the load is
// announced) and makes it the active project. `loadedId` receives the id the project got.
// A load that lost anything fails, so that nothing less than the file is saved over it: the
// project stream cannot be read, the project holds a story item that cannot be read (the story
// is read again through LoadStoryData to learn that), or bytes follow the end of the project.
// The reserved project id is refused.
ProjectFileResult LoadProjectIntoHost(const std::string& path, const GUID* asId,
                                      CReferenceHost& host, APP::IToolsFromAppSys& tools,
                                      GUID& loadedId);

// What a failed save did to the file at `path`, and why it failed, for the user: "left as it
// was" only of a file that existed.
std::string SaveFailureText(const std::string& path, const ProjectFileResult& saved);

// The problems plug-ins left in the shared error object (ReportProblem, a bus handler that threw
// while the project was being saved), or "" when it holds none.
std::string ReportedPluginProblem();

// Saves the host's active project to `path` (see SaveProjectFile: the old file stays as it was
// unless the save succeeded). A problem in the error object once the plug-ins' save handlers ran
// fails the save before the new file replaces the old one.
ProjectFileResult SaveProjectFromHost(const std::string& path, CReferenceHost& host,
                                      APP::IToolsFromAppSys& tools);

} // namespace TAVRO::Host
