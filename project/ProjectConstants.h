#pragma once

#include <TAVRO/PLATFORM/Guid.h>

#include <cstdint>

namespace TAVRO::APP::System {

// The text2 that marks an item as file-cached: kept on disk by the project's file cache instead
// of in memory. Compared exactly, case-sensitively.
inline constexpr const char* kFileCachedTypeName = "FileCatchedAppData";

// {3FE287CC-6B48-4DC5-A769-AF9E616D1F28}: the data-file id of a file cache's own temporary file.
inline constexpr GUID kTempDataFileId{
    0x3FE287CC, 0x6B48, 0x4DC5, {0xA7, 0x69, 0xAF, 0x9E, 0x61, 0x6D, 0x1F, 0x28}};

// The format version a project stream is written with, and the newest one read.
inline constexpr uint32_t kProjectFormatVersion = 101;
// The version of the cache section that follows the items from format 101 on.
inline constexpr uint32_t kCacheSectionVersion = 100;
// The oldest host file version whose project data can be loaded.
inline constexpr uint32_t kMinHostFileVersion = 109;

// How many temporary-file names are offered to the host before the cache gives up.
inline constexpr int kTempFileNameAttempts = 10;
// The open mode of the cache's temporary file: create, read and write.
inline constexpr unsigned kTempFileOpenMode = 0x1002;
// The size of one record of the saved table of cached items: item id, file id, offset, length.
inline constexpr uint32_t kCacheTableRecordSize = 40;

} // namespace TAVRO::APP::System
