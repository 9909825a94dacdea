/*
 * Saves a project as a header followed by the library's project stream, and opens such a file up
 * to where that stream begins. A save has a fixed order: begin the replacement, write through a
 * file opened on the new one, ask the caller's last check, then commit or abandon. Failures on the
 * way are gathered as text in the result, and only an empty text lets the commit happen. The
 * header's writer and reader must keep the same field order.
 */
#include "host/reference/ProjectFile.h"

#include <TAVRO/PLATFORM/FileReplacement.h>
#include <TAVRO/PLATFORM/Files.h>
#include <TAVRO/PLATFORM/SystemError.h>

#include <cerrno>

namespace TAVRO::Host {
namespace {

// Without a system text for `code` the message stays bare instead of ending in "()".
std::string WithCause(const std::string& what, int code) {
    const std::string cause = Platform::SystemErrorText(code);
    return cause.empty() ? what : what + " (" + cause + ")";
}

} // namespace

std::string TooLargeProblem(const std::string& target) {
    return "the project is too large for a project file: it would exceed the 4 GiB that the "
           "format's 32-bit sizes and positions can address (" +
           target + " is left as it was)";
}

std::string ReservedIdProblem() {
    return "the project id " + Platform::GuidToString(kReservedProjectId) +
           " is reserved for the file cache's temporary file; a project saved under it could "
           "not be loaded back (choose another one with --project-id)";
}

bool WriteProjectFileHeader(Tools::CDataFile& file, const ProjectFileHeader& header) {
    return file.Write(static_cast<unsigned>(kProjectFileMagic)) &&
           file.Write(static_cast<unsigned>(header.version)) && file.WriteID(header.projectId);
}

ProjectFileResult ReadProjectFileHeader(Tools::CDataFile& file, ProjectFileHeader& header) {
    unsigned magic = 0;
    unsigned version = 0;
    GUID id = Platform::kNullGuid;
    // A file too short to hold the magic gets the same answer as one with a different magic.
    if (!file.Read(magic) || magic != kProjectFileMagic) {
        return {false, "not a project file of this host (no \"TVXP\" header)"};
    }
    if (!file.Read(version) || !file.ReadID(id)) {
        return {false, "the project file ends inside its header"};
    }
    // Both bounds are included: 109 and 110 pass, 108 and 111 are refused.
    if (version < kOldestHostFileVersion || version > kHostFileVersion) {
        return {false, "the project file has host file version " + std::to_string(version) +
                           "; this host reads versions " + std::to_string(kOldestHostFileVersion) +
                           " to " + std::to_string(kHostFileVersion)};
    }
    // Assigned only after every check, so a failed read leaves the caller's header as it was.
    header.version = version;
    header.projectId = id;
    return {true, ""};
}

ProjectFileResult OpenProjectFile(const std::string& path, Tools::CDataFile& file,
                                  ProjectFileHeader& header) {
    if (file.Open(path.c_str(), Tools::CDataFile::kModeRead) != 1) {
        return {false, WithCause("cannot open " + path, file.LastSystemError())};
    }
    return ReadProjectFileHeader(file, header);
}

ProjectFileResult SaveProjectFile(const std::string& path, const GUID& projectId,
                                  APP::IToolsFromAppSys& tools,
                                  const std::function<std::string()>& problemBeforeCommit) {
    // Refused before the replacement begins, so no new file is made for it.
    if (projectId == kReservedProjectId) {
        return {false, ReservedIdProblem()};
    }
    ProjectFileResult result;
    // A first look, so that a failed Begin still reports whether the target was there.
    result.targetExisted = Platform::IsRegularFile(path);
    Platform::FileReplacement replacement(path);
    const Platform::FileStatus begun = replacement.Begin(kSaveLockWaitMilliseconds);
    if (!begun.ok) {
        result.error = begun.problem;
        return result;
    }
    // Taken again from the replacement, since another save may have created the file while Begin
    // waited.
    result.targetExisted = replacement.TargetExisted();
    const std::string& target = replacement.FinalTarget();
    {
        // The inner block ends the life of `file` before Commit or Abandon, also when an error
        // skipped Close.
        Tools::CDataFile file;
        ProjectFileHeader header;
        header.projectId = projectId;
        if (file.OpenOn(replacement.NewFile(), Tools::CDataFile::kModeReadWrite) != 1) {
            result.error =
                WithCause("cannot open the new file for " + target, file.LastSystemError());
        } else if (!WriteProjectFileHeader(file, header)) {
            result.error = WithCause("cannot write " + target, file.LastSystemError());
        } else if (!tools.SaveProjectData(&projectId, &file)) {
            // A write the system refused names its cause; otherwise the library refused, for a
            // plug-in's item, the story or a file-cached item that could not be written.
            result.error = file.LastSystemError() == EOVERFLOW ? TooLargeProblem(target)
                           : file.LastSystemError() != 0
                               ? WithCause("cannot write " + target, file.LastSystemError())
                               : "the project service could not save the project (an item, the "
                                 "story or a file-cached item could not be written)";
        } else if (!file.Close()) {
            // Close is part of the write: if it fails, the error text set here keeps the new file
            // from being committed.
            result.error = WithCause("cannot write " + target, file.LastSystemError());
        }
    }
    // Asked even after a failed write, so the user sees both reasons, joined by "; ". An empty
    // function is skipped because calling it would throw.
    const std::string problem = problemBeforeCommit ? problemBeforeCommit() : std::string();
    if (!problem.empty()) {
        result.error = result.error.empty() ? problem : result.error + "; " + problem;
    }
    if (!result.error.empty()) {
        replacement.Abandon();
        return result;
    }
    const Platform::FileStatus committed = replacement.Commit();
    // Read whatever Commit returned, so `replaced` can be true while `ok` is false.
    result.replaced = replacement.Replaced();
    result.ok = committed.ok;
    result.error = committed.problem;
    return result;
}

} // namespace TAVRO::Host
