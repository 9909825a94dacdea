// The story stream reader on any bytes, into the one story store; what it reads is written back
// out again.

#include "FuzzHost.h"

#include "services/SingleInstance.h"
#include "story/DataStoryImp.h"
#include "story/StoryImp.h"
#include "story/StoryPersistence.h"

#include <TAVRO/TOOLS/CDataBlockFile.h>

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace TAVRO::APP::System;
    fuzz::Host();
    std::vector<unsigned char> bytes(data, data + size);
    TAVRO::Tools::CDataBlockFile block;
    if (!block.AttachBinBlock(bytes)) {
        return 0;
    }
    ReadStoryStream(block);
    block.DetachBinBlock();
    TAVRO::Tools::CDataBlockFile written;
    WriteStoryStream(written);
    CStoryImp& store = *TAVRO::APP::SingleInstance<CStoryImp>::Get();
    store.DeleteAll();
    for (auto* story : store.StoryIndex().InOrder()) {
        store.DeleteStory(story, true);
    }
    return 0;
}
