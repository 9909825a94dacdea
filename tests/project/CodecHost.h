#pragma once

// A plain host for the benchmarks and fuzz targets of the project code: the host's real item
// codec for slots 26 and 27, every temporary-file name accepted, and saved project data opened
// from the files registered with SetProjectFile. Everything else answers its failure value.

#include "host/codec/ExtensionItemCodec.h"
#include "sdk/MinimalAppHost.h"

#include <TAVRO/APP/DataFileSlot.h>
#include <TAVRO/PLATFORM/Guid.h>
#include <TAVRO/TOOLS/CDataFile.h>

#include <map>
#include <string>

namespace TAVRO::Test {

class CodecHost : public MinimalAppHost {
public:
    CodecHost() : MinimalAppHost("") {}

    // The file OpenProjectDataFile opens for the project `projectId`.
    void SetProjectFile(const GUID& projectId, const std::string& path) {
        projectFiles_[Platform::GuidToString(projectId)] = path;
    }

    uint8_t ClaimTempFileName(std::string) override { return 1; }
    bool WriteExtensionItem(const APP::System::ExtensionItem& item,
                            Tools::IDataStreamWrite* stream) override {
        return stream != nullptr && Host::WriteExtensionItem(item, *stream);
    }
    bool ReadExtensionItem(APP::System::ExtensionItem& item,
                           Tools::IDataStreamRead* stream) override {
        return stream != nullptr && Host::ReadExtensionItem(item, *stream);
    }
    bool OpenProjectDataFile(const APP::System::DataFileSlot* slot,
                             Tools::CDataFile* file) override {
        auto found = projectFiles_.find(Platform::GuidToString(slot->id));
        return found != projectFiles_.end() &&
               file->Open(found->second.c_str(), Tools::CDataFile::kModeRead) == 1;
    }

private:
    std::map<std::string, std::string> projectFiles_;
};

} // namespace TAVRO::Test
