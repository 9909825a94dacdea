// The cache section of a project stream: SaveCache and LoadCache of FileCache.

#include "project/FileCache.h"
#include "project/ProjectConstants.h"
#include "services/Services.h"

#include <TAVRO/APP/IAppHost.h>
#include <TAVRO/PLATFORM/FileHandle.h>
#include <TAVRO/TOOLS/CDataBlockFile.h>
#include <TAVRO/TOOLS/CDataFile.h>

#include <iterator>
#include <utility>
#include <vector>

namespace TAVRO::APP::System {
namespace {

// One record of the saved table: where a cached item's form lies in the saved project.
struct CacheTableRecord {
    // The 40 bytes of a saved record are 16 + 16 for the two ids and 4 + 4 for offset and length.
    GUID itemId;
    GUID fileId;
    // Counted from the start of the whole project stream, not from the start of the cache section.
    uint32_t offset;
    uint32_t length;
};

bool WriteU32(Tools::IDataStreamWrite& stream, uint32_t value) {
    return stream.Write(static_cast<unsigned long>(value));
}

// `value` is assigned only after a successful read, so a failed one leaves the caller's default in
// place.
bool ReadU32(Tools::IDataStreamRead& stream, uint32_t& value) {
    unsigned long read = 0;
    if (!stream.Read(read)) {
        return false;
    }
    value = static_cast<uint32_t>(read);
    return true;
}

// Lays the records out in a memory block of the exact final size, 120 bytes for three records, so
// that the table reaches the stream in a single write.
bool WriteTable(Tools::CDataFile& stream, const std::vector<CacheTableRecord>& table) {
    std::vector<unsigned char> bytes(static_cast<size_t>(kCacheTableRecordSize) * table.size());
    Tools::CDataBlockFile block;
    if (!block.AttachBinBlock(bytes)) {
        return false;
    }
    for (const CacheTableRecord& record : table) {
        if (!block.WriteID(record.itemId) || !block.WriteID(record.fileId) ||
            !WriteU32(block, record.offset) || !WriteU32(block, record.length)) {
            return false;
        }
    }
    // Every record takes exactly its 40 bytes; anything else would have grown the vector.
    if (!block.DetachBinBlock() || bytes.size() != kCacheTableRecordSize * table.size()) {
        return false;
    }
    return stream.WriteBuffer(bytes.data(), static_cast<unsigned>(bytes.size()));
}

} // namespace

uint64_t FileCache::LeastSectionBytes() const {
    // Version, table position, entry count and record count, four bytes each.
    uint64_t bytes = 16;
    for (const auto& [id, entry] : index_) {
        if (entry.fileId == kTempDataFileId && !entry.staged && entry.length > 0) {
            bytes += entry.length + kCacheTableRecordSize;
        }
    }
    return bytes;
}

bool FileCache::SaveCache(Tools::CDataFile* stream, const GUID* projectId) {
    IAppHost* host = Services::CurrentHost();
    if (stream == nullptr || projectId == nullptr) {
        return false;
    }
    if (!WriteU32(*stream, kCacheSectionVersion)) {
        return false;
    }
    const uint32_t tablePos = stream->GetPosition();
    if (!WriteU32(*stream, 0) || !WriteU32(*stream, static_cast<uint32_t>(index_.size()))) {
        return false;
    }
    std::vector<CacheTableRecord> table;
    // An item in the cache's own temporary file lies there in the host's form, written by
    // StoreCachedItem at the offset and length the entry recorded: each run of them (in GUID
    // order) goes file to file in one copy, unread.
    auto isOwnItem = [host](const CachedItemEntry& entry) {
        return host != nullptr && entry.fileId == kTempDataFileId && !entry.staged &&
               entry.length > 0;
    };
    auto copyOwnItems = [this, stream, projectId, &table](IndexMap::iterator first,
                                                          IndexMap::iterator last) {
        std::vector<Platform::FileRange> ranges;
        for (auto it = first; it != last; ++it) {
            ranges.push_back({it->second.offset, it->second.length});
        }
        Tools::CDataFile* cacheFile = nullptr;
        uint32_t at = stream->GetPosition();
        if (!OpenDataFile(&kTempDataFileId, &cacheFile) ||
            !stream->CopyByteRangesFrom(*cacheFile, ranges.data(), ranges.size())) {
            return false;
        }
        for (auto it = first; it != last; ++it) {
            table.push_back({it->first, *projectId, at, it->second.length});
            at += it->second.length;
        }
        return true;
    };
    // Items of a loaded project are read and written, so that a damaged table shows; so is an
    // own item that cannot be copied (into a stream that is no file, say).
    auto rewriteItem = [this, stream, projectId, host, &table](const GUID& itemId,
                                                               CachedItemEntry& entry) {
        ExtensionItem item;
        item.id = itemId;
        const ReadResult read = ReadEntry(entry, item);
        if (read == ReadResult::SavedDataMissing) {
            return true;
        }
        if (read != ReadResult::Read) {
            return false;
        }
        item = std::move(*entry.staged);
        entry.staged.reset();
        const uint32_t start = stream->GetPosition();
        if (host == nullptr || !host->WriteExtensionItem(item, stream)) {
            return false;
        }
        table.push_back({itemId, *projectId, start, stream->GetPosition() - start});
        return true;
    };
    for (auto it = index_.begin(); it != index_.end();) {
        auto runEnd = it;
        while (runEnd != index_.end() && isOwnItem(runEnd->second)) {
            ++runEnd;
        }
        if (runEnd != it && copyOwnItems(it, runEnd)) {
            it = runEnd;
            continue;
        }
        // A run that was not copied left the position at its start.
        const auto next = runEnd != it ? runEnd : std::next(it);
        for (; it != next; ++it) {
            if (!rewriteItem(it->first, it->second)) {
                return false;
            }
        }
    }
    const uint32_t end = stream->GetPosition();
    if (!stream->Seek(tablePos, 0) || !WriteU32(*stream, end) || !stream->Seek(end, 0)) {
        return false;
    }
    if (!WriteU32(*stream, static_cast<uint32_t>(table.size()))) {
        return false;
    }
    if (table.empty()) {
        return true;
    }
    return WriteTable(*stream, table);
}

bool FileCache::LoadCache(const GUID* projectId, Tools::CDataFile* stream, bool clearFirst) {
    if (projectId == nullptr || stream == nullptr) {
        return false;
    }
    if (clearFirst) {
        ClearCache();
    }
    // The slot makes the project's id known to the cache, so that its file can be opened at the
    // first fetch. A slot that is already there is kept as it is.
    if (slots_.count(*projectId) == 0) {
        DataFileSlot slot;
        slot.id = *projectId;
        slot.kind = DataFileSlot::kProjectData;
        slots_.emplace(*projectId, slot);
    }
    uint32_t version = 0;
    uint32_t tablePos = 0;
    uint32_t count = 0;
    if (!ReadU32(*stream, version) || version != kCacheSectionVersion ||
        !ReadU32(*stream, tablePos) || !stream->Seek(tablePos, 0) || !ReadU32(*stream, count)) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    // The table is allocated only once the stream is known to hold all of it.
    const uint64_t tableSize = static_cast<uint64_t>(kCacheTableRecordSize) * count;
    // The size is computed in 64 bits: a count of 200,000,000 gives 8,000,000,000 bytes, which
    // would wrap in 32 bits and could pass this test.
    if (tableSize > stream->Length() - stream->GetPosition()) {
        return false;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(tableSize));
    if (!stream->ReadBuffer(bytes.data(), static_cast<unsigned>(tableSize))) {
        return false;
    }
    Tools::CDataBlockFile block;
    if (!block.AttachBinBlock(bytes)) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        ExtensionItem item;
        GUID fileId{};
        uint32_t offset = 0;
        uint32_t length = 0;
        // The saved file id is read only to advance to the next field; entries are stored under
        // the `projectId` the caller passed.
        if (!block.ReadID(item.id) || !block.ReadID(fileId) || !ReadU32(block, offset) ||
            !ReadU32(block, length)) {
            return false;
        }
        // A failure part way through leaves the entries already stored in the cache.
        if (!StoreCachedItem(&item, projectId, offset, length)) {
            return false;
        }
    }
    return true;
}

} // namespace TAVRO::APP::System
