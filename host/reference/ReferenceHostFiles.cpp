#include "host/reference/ReferenceHost.h"

#include "host/codec/ExtensionItemCodec.h"
#include "host/reference/PathNormalisation.h"

#include <TAVRO/APP/DataFileSlot.h>
#include <TAVRO/PLATFORM/Files.h>
#include <TAVRO/PLATFORM/Module.h>
#include <TAVRO/TOOLS/CDataFile.h>

#include <utility>

namespace TAVRO::Host {

CReferenceHost::CReferenceHost(HostSettings settings, HostScene scene)
    : settings_(std::move(settings)), scene_(scene) {}

CReferenceHost::~CReferenceHost() = default;

void CReferenceHost::RememberProjectFile(const GUID& id, const std::string& path) {
    projectFiles_[id] = NormalisePathLexically(path, settings_.workingDirectory);
}

// Slot 1. The program plug-in directory of the command line; false when the run has none.
bool CReferenceHost::GetAppDirectory(std::string& directory) {
    if (settings_.appDirectory.empty()) {
        return false;
    }
    directory = settings_.appDirectory;
    return true;
}

// Slot 2. Accepts (1) a fresh name directly inside the temporary directory, once; refuses (0) a
// name elsewhere or one claimed before in this run.
uint8_t CReferenceHost::ClaimTempFileName(std::string path) {
    const std::string normal = NormalisePathLexically(path, settings_.workingDirectory);
    const std::string tempDirectory =
        NormalisePathLexically(Platform::TempDirectory(), settings_.workingDirectory);
    const std::string::size_type slash = normal.rfind('/');
    if (slash == std::string::npos || slash + 1 == normal.size() ||
        normal.substr(0, slash == 0 ? 1 : slash) != tempDirectory) {
        return 0;
    }
    return claimedTempNames_.insert(normal).second ? 1 : 0;
}

// Slot 3. The text of the last failed module load (the system loader's own words), once.
std::string CReferenceHost::GetLastErrorText() {
    return Platform::LastModuleError();
}

// Slot 4. The lexical normal form of the path, relative paths taken from the working directory.
std::string CReferenceHost::NormalizePath(const std::string& path) {
    return NormalisePathLexically(path, settings_.workingDirectory);
}

// Slot 26. Writes the item in the host's item form (host/codec); false without a stream.
bool CReferenceHost::WriteExtensionItem(const System::ExtensionItem& item,
                                        Tools::IDataStreamWrite* stream) {
    return stream != nullptr && Host::WriteExtensionItem(item, *stream);
}

// Slot 27. Reads one item in the host's item form; false without a stream or for bad bytes.
bool CReferenceHost::ReadExtensionItem(System::ExtensionItem& item,
                                       Tools::IDataStreamRead* stream) {
    return stream != nullptr && Host::ReadExtensionItem(item, *stream);
}

// Slot 81. The active project: the command line's project id, else the loaded file's, else the
// id the run started a new project with.
GUID CReferenceHost::GetActiveProjectId() {
    return settings_.activeProjectId;
}

// Slot 82. Opens, read-only, the project file this run loaded the project `slot->id` from.
bool CReferenceHost::OpenProjectDataFile(const System::DataFileSlot* slot, Tools::CDataFile* file) {
    if (slot == nullptr || file == nullptr) {
        return false;
    }
    const auto found = projectFiles_.find(slot->id);
    if (found == projectFiles_.end()) {
        return false;
    }
    return file->Open(found->second.c_str(), Tools::CDataFile::kModeRead) == 1;
}

// Slot 85. 1 in multi-project mode (--multi), 0 in single-project mode.
uint8_t CReferenceHost::IsMultiProjectMode() {
    return settings_.multiProject ? 1 : 0;
}

} // namespace TAVRO::Host
