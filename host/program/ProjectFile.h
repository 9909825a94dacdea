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
#include <string>

namespace TAVRO::Host {

inline constexpr uint32_t kProjectFileMagic = 0x50585654;
// The version this host writes; it reads every version from kOldestHostFileVersion to this one.
inline constexpr uint32_t kHostFileVersion = 110;
// The oldest version whose project stream the library still reads.
inline constexpr uint32_t kOldestHostFileVersion = 109;

struct ProjectFileHeader {
    uint32_t version = kHostFileVersion;
    GUID projectId = Platform::kNullGuid;
};

// The outcome of a save or a load: on failure, `error` says what went wrong for the user.
struct ProjectFileResult {
    bool ok = false;
    std::string error;
};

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

// Saves the project `projectId` to `path` through `tools`. Everything is first written to a new
// file beside `path` ("<path>.saving"), which replaces `path` only when the whole save succeeded;
// after a failure `path` is exactly as it was and the new file is gone.
ProjectFileResult SaveProjectFile(const std::string& path, const GUID& projectId,
                                  APP::IToolsFromAppSys& tools);

// The name of the new file that SaveProjectFile writes before it replaces `path`.
std::string SavingFileName(const std::string& path);

} // namespace TAVRO::Host
