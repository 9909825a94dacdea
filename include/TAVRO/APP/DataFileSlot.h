#pragma once

#include <TAVRO/APP/Forward.h>

#include <cstdint>

namespace TAVRO::APP::System {

// One data file that a project's file cache reads cached items from. The host sees it in
// IAppHost::OpenProjectDataFile, where it opens a project's saved data for the slot's id.
struct DataFileSlot {
    // The cache's own temporary file, created and deleted by the library.
    static constexpr int32_t kTempFile = 0;
    // A project's saved data, opened through the host when first needed.
    static constexpr int32_t kProjectData = 1;

    GUID id{};                        // the data-file id: the temporary file's or a project's
    int32_t kind = kTempFile;         // kTempFile or kProjectData
    Tools::CDataFile* file = nullptr; // the open file, owned by the cache; null until opened
};

} // namespace TAVRO::APP::System
