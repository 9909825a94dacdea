/*
 * Writes and reads the host's header around the library's project stream, and saves by way of a
 * second file. Reading goes from OpenProjectFile to ReadProjectFileHeader, which leaves the
 * position where the stream begins. SaveProjectFile writes header and stream to the ".saving"
 * file, closes it, and only then puts it in the place of the old one.
 */
#include "host/program/ProjectFile.h"

#include <TAVRO/PLATFORM/Files.h>

namespace TAVRO::Host {

// The order is the file layout: 4 + 4 + 16 bytes, so in a new file the project stream starts at
// byte 24.
bool WriteProjectFileHeader(Tools::CDataFile& file, const ProjectFileHeader& header) {
    return file.Write(static_cast<unsigned>(kProjectFileMagic)) &&
           file.Write(static_cast<unsigned>(header.version)) && file.WriteID(header.projectId);
}

// Values go into locals first, so `header` changes only when the whole header is accepted.
ProjectFileResult ReadProjectFileHeader(Tools::CDataFile& file, ProjectFileHeader& header) {
    unsigned magic = 0;
    unsigned version = 0;
    GUID id = Platform::kNullGuid;
    if (!file.Read(magic) || magic != kProjectFileMagic) {
        return {false, "not a project file of this host (no \"TVXP\" header)"};
    }
    if (!file.Read(version) || !file.ReadID(id)) {
        return {false, "the project file ends inside its header"};
    }
    // Both ends are included: 109 and 110 pass, 108 and 111 are refused.
    if (version < kOldestHostFileVersion || version > kHostFileVersion) {
        return {false, "the project file has host file version " + std::to_string(version) +
                           "; this host reads versions " + std::to_string(kOldestHostFileVersion) +
                           " to " + std::to_string(kHostFileVersion)};
    }
    header.version = version;
    header.projectId = id;
    return {true, ""};
}

ProjectFileResult OpenProjectFile(const std::string& path, Tools::CDataFile& file,
                                  ProjectFileHeader& header) {
    if (file.Open(path.c_str(), Tools::CDataFile::kModeRead) != 1) {
        return {false, "cannot open " + path};
    }
    return ReadProjectFileHeader(file, header);
}

std::string SavingFileName(const std::string& path) {
    return path + ".saving";
}

ProjectFileResult SaveProjectFile(const std::string& path, const GUID& projectId,
                                  APP::IToolsFromAppSys& tools) {
    const std::string saving = SavingFileName(path);
    // A file left by an interrupted save is stale; a link there must not redirect the write.
    Platform::DeleteFilePath(saving);

    ProjectFileResult result;
    {
        // The block ends this object's life before the file is moved or deleted below.
        Tools::CDataFile file;
        if (file.Open(saving.c_str(),
                      Tools::CDataFile::kModeCreate | Tools::CDataFile::kModeReadWrite) != 1) {
            return {false, "cannot create " + saving};
        }
        // The version keeps its default, so a project loaded from a version 109 file is saved as
        // 110.
        ProjectFileHeader header;
        header.projectId = projectId;
        if (!WriteProjectFileHeader(file, header)) {
            result.error = "cannot write the project file header";
        } else if (!tools.SaveProjectData(&projectId, &file)) {
            // Closing is a checked step of the save, because buffered data may fail to reach the
            // disk only then.
            result.error = "the project service could not save the project";
        } else if (!file.Close()) {
            result.error = "cannot write " + saving + " to the end (disk full?)";
        } else {
            result.ok = true;
        }
    }
    // `path` is first touched here, after every write and the close have succeeded.
    if (result.ok && !Platform::ReplaceFile(saving, path)) {
        result = {false, "cannot replace " + path + " by the new file"};
    }
    if (!result.ok) {
        Platform::DeleteFilePath(saving);
    }
    return result;
}

} // namespace TAVRO::Host
