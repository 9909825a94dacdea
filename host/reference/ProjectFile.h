#pragma once

// The reference host's project file: a small header, then the project stream that the library's
// project service writes (IToolsFromAppSys::SaveProjectData) and reads back (LoadProjectData).
//
//   magic            u32  kProjectFileMagic, the bytes "TVXP"
//   host version     u32  the host file version the file was written with
//   project id       GUID 16 bytes, the id the project was saved under
//   project stream   the library's bytes, to the end of the file
//
// Positions inside the project stream (the table of file-cached items) count from the start of
// the file, so the host can open the same file again to read cached items on demand.

#include <TAVRO/APP/IToolsFromAppSys.h>
#include <TAVRO/PLATFORM/Guid.h>
#include <TAVRO/TOOLS/CDataFile.h>

#include <cstdint>
#include <functional>
#include <string>

namespace TAVRO::Host {

inline constexpr uint32_t kProjectFileMagic = 0x50585654;
// The version this host writes; it reads every version from kOldestHostFileVersion to this one.
inline constexpr uint32_t kHostFileVersion = 110;
// The oldest version whose project stream the library still reads.
inline constexpr uint32_t kOldestHostFileVersion = 109;

// {3FE287CC-6B48-4DC5-A769-AF9E616D1F28}: the library's file cache names its own temporary file
// with this id, so a project under it could not be loaded back; the host refuses it.
inline constexpr GUID kReservedProjectId{
    0x3FE287CC, 0x6B48, 0x4DC5, {0xA7, 0x69, 0xAF, 0x9E, 0x61, 0x6D, 0x1F, 0x28}};

// {2D78E5CA-C392-60CE-B9AA-891EE56C8886}: the id of the item the library keeps the story under in
// the project.
inline constexpr GUID kStoryItemId{
    0x2D78E5CA, 0xC392, 0x60CE, {0xB9, 0xAA, 0x89, 0x1E, 0xE5, 0x6C, 0x88, 0x86}};

// How long a save waits for another save of the same file to finish before it gives up.
inline constexpr int kSaveLockWaitMilliseconds = 10000;

struct ProjectFileHeader {
    uint32_t version = kHostFileVersion;
    GUID projectId = Platform::kNullGuid;
};

// The outcome of a save or a load: on failure, `error` says what went wrong, and why, for the
// user. A save also tells whether the file it was to replace existed, and whether it was
// replaced (a save that fails after that point could not flush the directory).
struct ProjectFileResult {
    bool ok = false;
    std::string error;
    bool targetExisted = false;
    bool replaced = false;
};

// Why a save of `target` failed when the project would not fit the format's 4 GiB, for the user.
std::string TooLargeProblem(const std::string& target);

// Why the host refuses kReservedProjectId, for the user.
std::string ReservedIdProblem();

// Writes the header at the file's position. False when a value could not be written.
bool WriteProjectFileHeader(Tools::CDataFile& file, const ProjectFileHeader& header);

// Reads and checks the header at the file's position, leaving the file at the project stream.
// Fails (with the reason) for a file that is not a project file or whose version this host
// cannot read.
ProjectFileResult ReadProjectFileHeader(Tools::CDataFile& file, ProjectFileHeader& header);

// Opens the project file `path` for reading and reads its header, leaving `file` at the project
// stream. Fails (with the reason) when the file cannot be opened or has no readable header.
ProjectFileResult OpenProjectFile(const std::string& path, Tools::CDataFile& file,
                                  ProjectFileHeader& header);

// Saves the project `projectId` to `path` through `tools`, as a Platform::FileReplacement: the
// project is written to a new file beside the file `path` names (a symbolic link is followed and
// stays), which replaces that file, keeping its mode, only when the whole save succeeded. After a
// failure the file is exactly as it was and the new file is gone. A second save of the same file
// waits up to kSaveLockWaitMilliseconds for the first. The reserved project id is refused.
// `problemBeforeCommit`, when given, is asked once the project is written and before the new file
// replaces the old one; a text it gives fails the save with that text (added to the library's
// own reason when the library refused too).
ProjectFileResult SaveProjectFile(const std::string& path, const GUID& projectId,
                                  APP::IToolsFromAppSys& tools,
                                  const std::function<std::string()>& problemBeforeCommit = {});

} // namespace TAVRO::Host
