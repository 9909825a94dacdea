#pragma once

#include <TAVRO/APP/DataFileSlot.h>
#include <TAVRO/APP/StoryRecords.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TAVRO::Tools {
class CDataFile;
}

namespace TAVRO::APP::System {

// Where one file-cached item lies: in which data file, at which stream position, how many bytes
// its form takes. `staged` holds the copy read from the file while a fetch runs.
struct CachedItemEntry {
    GUID itemId = TAVRO::Platform::kNullGuid;
    GUID fileId = TAVRO::Platform::kNullGuid;
    uint32_t offset = 0;
    uint32_t length = 0;
    std::unique_ptr<ExtensionItem> staged;
};

// The file cache of one project: file-cached items live in data files on disk and are read back
// on every fetch. Items stored by the project go to the cache's own temporary file (created
// atomically, owner-only, deleted when the cache is cleared); items of a loaded project stay in
// that project's saved data, which the host opens on the first fetch.
//
// Every item's bytes are written and read by the host (IAppHost slots 26 and 27); without a host
// every operation that touches a file fails.
class FileCache {
public:
    FileCache() = default;
    // Clears the cache: closes its files and deletes its temporary file.
    ~FileCache();
    FileCache(const FileCache&) = delete;
    FileCache& operator=(const FileCache&) = delete;

    // Records that `item` lies in data file `fileId` at `offset`, `length` bytes long,
    // overwriting an earlier entry for its id. For the temporary file's id the item is first
    // written to the temporary file (made on first use) and through to the disk, and offset and
    // length are taken from that write: into the smallest unused stretch that holds it (the
    // space of replaced and dropped items), else at the end. False when the file cannot be made
    // or the item cannot be written to the disk whole, with the reason on the debug channel; the
    // index is then as it was, so an earlier version of the item stays readable.
    bool StoreCachedItem(const ExtensionItem* item, const GUID* fileId, uint32_t offset,
                         uint32_t length);
    // Reads the item whose id is `item->id` from its data file into `*item`, every field
    // replaced. False, `*item` unchanged, when there is no entry, its length is 0, its file
    // cannot be opened, its offset cannot be reached, the host cannot read an item there or the
    // item read has another id.
    bool FetchCachedItem(ExtensionItem* item);
    // Forgets the item's entry; the space of an item in the temporary file is reused.
    void DropCachedItem(const GUID* itemId);
    // Forgets every entry, closes and deletes every data file object (the temporary file is
    // deleted from disk) and removes every slot. Always true.
    bool ClearCache();

    // The open file of data file `fileId` in `*file`: the temporary file is made on first use, a
    // project's saved data is opened through the host on first use. False for an unknown id or
    // when the file cannot be made or opened.
    bool OpenDataFile(const GUID* fileId, Tools::CDataFile** file);
    // Opens `file` on a fresh temporary path that the host accepted (ten candidates at most),
    // created owner-only, and remembers the path so that it is deleted with the file. False when
    // every candidate was refused or the file could not be opened; no file is left behind then.
    bool CreateTempDataFile(Tools::CDataFile* file);
    // Closes and deletes `file`; a temporary file of this cache is also deleted from disk. False
    // for null.
    bool ReleaseDataFile(Tools::CDataFile* file);

    // Writes the cache section of a project stream: the section version, the position of the
    // table, the number of entries, every cached item, and the table of where each of them lies
    // in `stream` (file id `*projectId`). An item whose project's saved data cannot be opened
    // any more is left out; any other item that cannot be read back fails the save, as does the
    // first failed write.
    bool SaveCache(Tools::CDataFile* stream, const GUID* projectId);
    // The fewest bytes SaveCache writes: the section's fixed fields, and every item in the
    // cache's own temporary file with its table record (those are copied as they lie there;
    // items of a loaded project are left out, as they may be skipped).
    uint64_t LeastSectionBytes() const;
    // Reads the cache section written by SaveCache: the items stay in `stream`'s project data
    // (data file `*projectId`, opened through the host when first fetched) and only the table is
    // read. `clearFirst` clears the cache before. False for another section version, a table
    // larger than the bytes that remain, or at the first failed read.
    bool LoadCache(const GUID* projectId, Tools::CDataFile* stream, bool clearFirst);

    // Inspection.
    bool HasEntry(const GUID& itemId) const { return index_.count(itemId) > 0; }
    const CachedItemEntry* FindEntry(const GUID& itemId) const;
    size_t EntryCount() const { return index_.size(); }
    // The ids of every entry, in GUID order.
    std::vector<GUID> EntryIds() const;
    size_t SlotCount() const { return slots_.size(); }
    const DataFileSlot* FindSlot(const GUID& fileId) const;
    // The path of the temporary file on disk, or "" while there is none.
    std::string TempFilePath() const;
    // The bytes of the temporary file that no entry uses (below its end of written items).
    uint64_t UnusedTempBytes() const;

private:
    using SlotMap = std::map<GUID, DataFileSlot, TAVRO::Platform::GuidOrder>;
    using IndexMap = std::map<GUID, CachedItemEntry, TAVRO::Platform::GuidOrder>;

    // How reading an entry's item from its data file ended.
    enum class ReadResult { Read, SavedDataMissing, Failed };

    bool WriteToTempFile(const ExtensionItem& item, uint32_t& offset, uint32_t& length);
    // Where an item of `size` bytes goes in the temporary file: the start of the smallest
    // unused stretch that holds it, else the end of the items.
    uint64_t PlaceInTempFile(uint64_t size) const;
    // Marks [offset, offset + size) used / unused; unused stretches that touch are merged.
    void TakeTempSpace(uint64_t offset, uint64_t size);
    void FreeTempSpace(uint64_t offset, uint64_t size);
    // Frees the space of `entry` when it is an item of the temporary file.
    void FreeSpaceOf(const CachedItemEntry& entry);
    void DiscardUnwrittenBytes(Tools::CDataFile* file);
    // Stages the entry's item (read from disk into a copy of `model`) unless it is staged.
    ReadResult ReadEntry(CachedItemEntry& entry, const ExtensionItem& model);

    SlotMap slots_;
    IndexMap index_;
    std::map<Tools::CDataFile*, std::string> tempPaths_;
    // The unused stretches of the temporary file below tempEnd_, offset -> length; tempEnd_ is
    // the end of the last item written (bytes of a failed write after it are written over).
    std::map<uint64_t, uint64_t> freeTempSpace_;
    uint64_t tempEnd_ = 0;
};

} // namespace TAVRO::APP::System
