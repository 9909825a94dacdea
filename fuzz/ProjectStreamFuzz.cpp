// The project stream loader on any bytes, into the single-mode project of the project service
// (so the story item inside is reloaded too); every cached item the bytes name is fetched from
// them as the project's saved data.

#include "FuzzHost.h"

#include "project/ProjectImp.h"
#include "services/SingleInstance.h"
#include "story/DataStoryImp.h"
#include "story/StoryImp.h"

#include <TAVRO/PLATFORM/Files.h>
#include <TAVRO/TOOLS/CDataBlockFile.h>
#include <TAVRO/TOOLS/CDataFile.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const GUID kProjectId{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};

// The file that holds the current input, as the host's saved data of kProjectId; deleted when the
// fuzzer exits.
struct SavedDataFile {
    SavedDataFile() : path(TAVRO::Tools::CDataFile::GetTempFileNameA()) {
        fuzz::Host().SetProjectFile(kProjectId, path);
    }
    ~SavedDataFile() { TAVRO::Platform::DeleteFilePath(path); }
    std::string path;
};

const std::string& SavedDataPath() {
    static SavedDataFile file;
    return file.path;
}

void WriteSavedData(const std::vector<unsigned char>& bytes) {
    TAVRO::Tools::CDataFile file;
    if (file.Open(SavedDataPath().c_str(), 0x1002) == 1) {
        file.WriteBuffer(bytes.data(), static_cast<unsigned>(bytes.size()));
        file.Close();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace TAVRO::APP::System;
    fuzz::Host();
    CProjectSingleImp& project = TAVRO::APP::SingleInstance<CProjectImp>::Get()->Single().Project();
    std::vector<unsigned char> bytes(data, data + size);
    {
        TAVRO::Tools::CDataBlockFile block;
        if (!block.AttachBinBlock(bytes)) {
            return 0;
        }
        project.LoadProject(&kProjectId, &block, 109, true);
        block.DetachBinBlock();
    }
    if (project.Cache().EntryCount() > 0) {
        WriteSavedData(bytes);
        for (const GUID& id : project.Cache().EntryIds()) {
            ExtensionItem item;
            item.id = id;
            project.GetItem(&item);
        }
    }
    project.ClearProject();
    CStoryImp& store = *TAVRO::APP::SingleInstance<CStoryImp>::Get();
    store.DeleteAll();
    for (auto* story : store.StoryIndex().InOrder()) {
        store.DeleteStory(story, true);
    }
    return 0;
}
