/*
 * Keeps a project's items on disk and reads each one back on demand, with an in-memory index
 * telling which data file holds it and where. A store into the temporary file measures the item,
 * picks a place, writes and flushes it, and only then updates the index; a fetch looks up the
 * entry, opens its data file, seeks and lets the host decode the bytes. The index, the map of
 * unused stretches and tempEnd_ describe the same temporary file, so they have to change together.
 * File objects belong to the slots, are opened lazily by OpenDataFile and are given up through
 * ReleaseDataFile.
 */
#include "project/FileCache.h"

#include "project/ProjectConstants.h"
#include "services/Services.h"

#include <TAVRO/APP/IAppHost.h>
#include <TAVRO/PLATFORM/Channels.h>
#include <TAVRO/PLATFORM/Files.h>
#include <TAVRO/PLATFORM/SystemError.h>
#include <TAVRO/TOOLS/CDataFile.h>
#include <TAVRO/TOOLS/IDataStreamWrite.h>

#include <algorithm>
#include <iterator>
#include <new>
#include <string>
#include <utility>

namespace TAVRO::APP::System {

FileCache::~FileCache() {
    ClearCache();
}

// The pointer leads into the map itself: it survives other insertions but dangles once this entry
// is dropped or the cache is cleared.
const CachedItemEntry* FileCache::FindEntry(const GUID& itemId) const {
    auto found = index_.find(itemId);
    return found != index_.end() ? &found->second : nullptr;
}

// Returns copies, so a caller can drop or store items while walking the list.
std::vector<GUID> FileCache::EntryIds() const {
    std::vector<GUID> ids;
    ids.reserve(index_.size());
    for (const auto& [id, entry] : index_) {
        ids.push_back(id);
    }
    return ids;
}

const DataFileSlot* FileCache::FindSlot(const GUID& fileId) const {
    auto found = slots_.find(fileId);
    return found != slots_.end() ? &found->second : nullptr;
}

// The path is keyed by the file object, not by the slot, so the slot has to be found first.
std::string FileCache::TempFilePath() const {
    const DataFileSlot* slot = FindSlot(kTempDataFileId);
    if (slot == nullptr || slot->file == nullptr) {
        return {};
    }
    auto found = tempPaths_.find(slot->file);
    return found != tempPaths_.end() ? found->second : std::string();
}

// For a data file other than the temporary one nothing is written: offset and length are recorded
// as given and only the item's id is used, which is how LoadCache fills the index.
bool FileCache::StoreCachedItem(const ExtensionItem* item, const GUID* fileId, uint32_t offset,
                                uint32_t length) {
    if (item == nullptr || fileId == nullptr) {
        return false;
    }
    // The entry changes only once the item's bytes are on disk: a store that fails leaves the
    // previous version readable.
    if (*fileId == kTempDataFileId && !WriteToTempFile(*item, offset, length)) {
        return false;
    }
    CachedItemEntry& entry = index_[item->id];
    // The old space is released only now, so the new version cannot have been placed over it. With
    // a 100-byte item at 0 and tempEnd_ at 100, an 80-byte replacement goes to 100, tempEnd_
    // becomes 180, and then 0 to 100 becomes unused. A newly made entry has length 0 and frees
    // nothing.
    FreeSpaceOf(entry);
    entry.itemId = item->id;
    entry.fileId = *fileId;
    entry.offset = offset;
    entry.length = length;
    entry.staged.reset();
    return true;
}

namespace {

// A write stream that keeps nothing and counts the bytes: the size of an item's form before it
// is placed.
class CountingStream : public Tools::IDataStreamWrite {
public:
    unsigned GetPosition() const override { return static_cast<unsigned>(bytes_); }
    unsigned Length() const override { return static_cast<unsigned>(bytes_); }
    bool WriteBuffer(const void* data, unsigned size) override {
        return (size == 0 || data != nullptr) && Add(size);
    }
    // These widths have to match what the data file writes for the same calls, because
    // WriteToTempFile compares the count with the position the real write reaches. A GUID, the
    // string "abc" and a bool count 16 + 7 + 1 = 24 bytes.
    bool WriteID(const GUID&) override { return Add(16); }
    bool WriteID(int) override { return Add(4); }
    bool Write(unsigned int) override { return Add(4); }
    bool Write(unsigned long long) override { return Add(8); }
    // An unsigned long is 64 bits wide on some platforms but counts as four bytes here, so a
    // larger value is refused.
    bool Write(unsigned long value) override { return value <= 0xFFFFFFFFul && Add(4); }
    bool Write(const std::string& value) override { return Add(uint64_t{4} + value.size()); }
    bool Write(float) override { return Add(4); }
    bool Write(double) override { return Add(8); }
    bool Write(bool) override { return Add(1); }
    bool Write(int) override { return Add(4); }
    uint64_t Bytes() const { return bytes_; }

private:
    bool Add(uint64_t size) {
        // bytes_ stays at or below kMaxLength, so this subtraction cannot wrap, while adding a
        // huge size first could.
        if (size > Tools::CDataFile::kMaxLength - bytes_) {
            return false;
        }
        bytes_ += size;
        return true;
    }
    uint64_t bytes_ = 0;
};

void SayWhyNotStored(const std::string& why) {
    try {
        Platform::WriteDebugText("File cache: an item could not be stored: " + why);
    } catch (...) {
        // The failure stands without its text.
    }
}

} // namespace

// Best fit: with unused stretches of 50 bytes at 0 and 20 at 100, an item of 15 bytes goes to 100.
// It reserves nothing; the caller does that with TakeTempSpace once the write has succeeded.
uint64_t FileCache::PlaceInTempFile(uint64_t size) const {
    auto best = freeTempSpace_.end();
    for (auto it = freeTempSpace_.begin(); it != freeTempSpace_.end(); ++it) {
        if (it->second >= size && (best == freeTempSpace_.end() || it->second < best->second)) {
            best = it;
        }
    }
    if (best != freeTempSpace_.end()) {
        return best->first;
    }
    // An unused stretch that ends the items grows past their end.
    if (!freeTempSpace_.empty()) {
        const auto last = std::prev(freeTempSpace_.end());
        // With tempEnd_ at 300 and the last 20 bytes unused, a 50-byte item starts at 280 and
        // moves the end to 330, instead of leaving a gap.
        if (last->first + last->second == tempEnd_) {
            return last->first;
        }
    }
    return tempEnd_;
}

// Expects an offset from PlaceInTempFile, which is either the start of a stretch or tempEnd_.
// Taking 15 bytes of a 20-byte stretch at 100 leaves 5 at 115; a stretch shorter than the item is
// used up whole and tempEnd_ moves instead.
void FileCache::TakeTempSpace(uint64_t offset, uint64_t size) {
    auto found = freeTempSpace_.find(offset);
    if (found != freeTempSpace_.end()) {
        const uint64_t left = found->second > size ? found->second - size : 0;
        freeTempSpace_.erase(found);
        if (left > 0) {
            freeTempSpace_.emplace(offset + size, left);
        }
    }
    tempEnd_ = std::max(tempEnd_, offset + size);
}

// Merges with the following stretch first, then with the preceding one. Freeing 20 bytes at 10
// between stretches 0 to 10 and 30 to 40 leaves a single stretch of 40 at 0. tempEnd_ is not
// lowered, so space freed at the end stays listed as a stretch.
void FileCache::FreeTempSpace(uint64_t offset, uint64_t size) {
    if (size == 0) {
        return;
    }
    auto next = freeTempSpace_.lower_bound(offset);
    if (next != freeTempSpace_.end() && offset + size == next->first) {
        size += next->second;
        next = freeTempSpace_.erase(next);
    }
    if (next != freeTempSpace_.begin()) {
        auto before = std::prev(next);
        if (before->first + before->second == offset) {
            before->second += size;
            return;
        }
    }
    freeTempSpace_.emplace(offset, size);
}

void FileCache::FreeSpaceOf(const CachedItemEntry& entry) {
    if (entry.fileId == kTempDataFileId && entry.length > 0) {
        FreeTempSpace(entry.offset, entry.length);
    }
}

uint64_t FileCache::UnusedTempBytes() const {
    uint64_t bytes = 0;
    for (const auto& [offset, length] : freeTempSpace_) {
        bytes += length;
    }
    return bytes;
}

// Has the host write the item twice, first into a counter and then into the file, because the
// place depends on the size. offset and length are set only on success.
bool FileCache::WriteToTempFile(const ExtensionItem& item, uint32_t& offset, uint32_t& length) {
    IAppHost* host = Services::CurrentHost();
    if (host == nullptr) {
        return false;
    }
    CountingStream counter;
    if (!host->WriteExtensionItem(item, &counter)) {
        SayWhyNotStored("the host could not write it");
        return false;
    }
    const uint64_t size = counter.Bytes();
    const uint64_t start = PlaceInTempFile(size);
    // Checked before the file is made or touched, so an item that is too large changes nothing on
    // disk.
    if (size > Tools::CDataFile::kMaxLength - start) {
        SayWhyNotStored("its " + std::to_string(size) +
                        " bytes do not fit in the cache's temporary file, which holds at most "
                        "4 GiB (" +
                        std::to_string(tempEnd_ - UnusedTempBytes()) + " bytes in use)");
        return false;
    }
    Tools::CDataFile* file = nullptr;
    if (!OpenDataFile(&kTempDataFileId, &file)) {
        SayWhyNotStored("the cache's temporary file cannot be made");
        return false;
    }
    // The write lands in unused space or past tempEnd_, so a failure here damages no stored item
    // and the free map needs no repair.
    if (!file->Seek(static_cast<unsigned>(start), 0) || !host->WriteExtensionItem(item, file) ||
        !file->Flush()) {
        // Fetched first, because the next call closes and reopens the file.
        const int error = file->LastSystemError();
        DiscardUnwrittenBytes(file);
        SayWhyNotStored("writing its " + std::to_string(size) +
                        " bytes to the cache's temporary file failed" +
                        (error != 0 ? " (" + Platform::SystemErrorText(error) + ")" : ""));
        return false;
    }
    if (file->GetPosition() - start != size) {
        // A host whose form of one item changes between two writes: the bytes after the
        // measured size may lie over a neighbour, so the space is not handed out again.
        SayWhyNotStored("the host wrote another size than it measured");
        TakeTempSpace(start, std::max<uint64_t>(size, file->GetPosition() - start));
        return false;
    }
    TakeTempSpace(start, size);
    offset = static_cast<uint32_t>(start);
    length = static_cast<uint32_t>(size);
    return true;
}

// Reopens the same object rather than making a new one, since the slot and tempPaths_ both refer
// to it by pointer.
void FileCache::DiscardUnwrittenBytes(Tools::CDataFile* file) {
    // Bytes the disk refused would stay in the file's buffer and make every later seek fail;
    // reopening the file drops them and keeps what is on disk, the earlier items included. When
    // it cannot be reopened the slot keeps a closed file, and every fetch from it fails.
    auto found = tempPaths_.find(file);
    file->Close();
    if (found != tempPaths_.end()) {
        file->Open(found->second.c_str(), Tools::CDataFile::kModeReadWrite);
    }
}

// Reads into a copy, so neither the entry nor the caller's model changes when the read fails.
// SavedDataMissing is kept apart from Failed because SaveCache skips such an item but gives up on
// any other failure.
FileCache::ReadResult FileCache::ReadEntry(CachedItemEntry& entry, const ExtensionItem& model) {
    if (entry.staged) {
        return ReadResult::Read;
    }
    if (entry.length == 0) {
        return ReadResult::Failed;
    }
    Tools::CDataFile* file = nullptr;
    if (!OpenDataFile(&entry.fileId, &file)) {
        const DataFileSlot* slot = FindSlot(entry.fileId);
        return slot != nullptr && slot->kind == DataFileSlot::kProjectData
                   ? ReadResult::SavedDataMissing
                   : ReadResult::Failed;
    }
    IAppHost* host = Services::CurrentHost();
    // The file object is shared by all items in it, so its position has to be set before each
    // read.
    if (host == nullptr || !file->Seek(entry.offset, 0)) {
        return ReadResult::Failed;
    }
    auto copy = std::unique_ptr<ExtensionItem>(new (std::nothrow) ExtensionItem(model));
    // An item of another id at the offset means a damaged table, not the item asked for.
    if (copy == nullptr || !host->ReadExtensionItem(*copy, file) || copy->id != entry.itemId) {
        return ReadResult::Failed;
    }
    entry.staged = std::move(copy);
    return ReadResult::Read;
}

bool FileCache::FetchCachedItem(ExtensionItem* item) {
    if (item == nullptr) {
        return false;
    }
    auto found = index_.find(item->id);
    if (found == index_.end() || ReadEntry(found->second, *item) != ReadResult::Read) {
        return false;
    }
    CachedItemEntry& entry = found->second;
    // The staged copy is freed right away, so its content moves into the caller's item.
    *item = std::move(*entry.staged);
    // A copy left staged would be taken by the next ReadEntry as the item's content, although it
    // has just been moved from.
    entry.staged.reset();
    return true;
}

void FileCache::DropCachedItem(const GUID* itemId) {
    if (itemId == nullptr) {
        return;
    }
    auto found = index_.find(*itemId);
    if (found != index_.end()) {
        // Has to precede the erase, which destroys the offset and length.
        FreeSpaceOf(found->second);
        index_.erase(found);
    }
}

bool FileCache::ClearCache() {
    index_.clear();
    freeTempSpace_.clear();
    // The offsets start again at 0 because the temporary file goes too; the next store makes an
    // empty one.
    tempEnd_ = 0;
    for (auto& [id, slot] : slots_) {
        ReleaseDataFile(slot.file);
        slot.file = nullptr;
    }
    slots_.clear();
    return true;
}

// An unknown id makes a file only when it is the temporary file's; a project's slot must already
// have been registered by LoadCache. The slot keeps ownership, so callers must not delete the file
// they receive.
bool FileCache::OpenDataFile(const GUID* fileId, Tools::CDataFile** file) {
    if (fileId == nullptr || file == nullptr) {
        return false;
    }
    auto found = slots_.find(*fileId);
    if (found == slots_.end()) {
        if (*fileId != kTempDataFileId) {
            return false;
        }
        auto* made = new (std::nothrow) Tools::CDataFile();
        if (made == nullptr) {
            return false;
        }
        if (!CreateTempDataFile(made)) {
            delete made;
            return false;
        }
        DataFileSlot slot;
        slot.id = *fileId;
        slot.kind = DataFileSlot::kTempFile;
        slot.file = made;
        slots_.emplace(*fileId, slot);
        *file = made;
        return true;
    }
    DataFileSlot& slot = found->second;
    if (slot.file != nullptr && slot.file->IsOpen()) {
        *file = slot.file;
        return true;
    }
    // A file object that exists but is closed is not replaced, and only project data can be opened
    // again through the host.
    if (slot.kind != DataFileSlot::kProjectData || slot.file != nullptr) {
        return false;
    }
    IAppHost* host = Services::CurrentHost();
    if (host == nullptr) {
        return false;
    }
    auto* made = new (std::nothrow) Tools::CDataFile();
    if (made == nullptr) {
        return false;
    }
    // Until the host succeeds the new file belongs to this function, and the slot stays empty so
    // that a later call can try again.
    if (!host->OpenProjectDataFile(&slot, made)) {
        delete made;
        return false;
    }
    slot.file = made;
    *file = made;
    return true;
}

bool FileCache::CreateTempDataFile(Tools::CDataFile* file) {
    IAppHost* host = Services::CurrentHost();
    if (file == nullptr || host == nullptr) {
        return false;
    }
    file->Close();
    std::string accepted;
    for (int attempt = 0; attempt < kTempFileNameAttempts && accepted.empty(); ++attempt) {
        // The candidate exists on disk already, made empty and owner-only; a refused one is ours
        // to delete.
        std::string candidate = Tools::CDataFile::GetTempFileNameA();
        // An empty name still uses up one attempt, so the loop ends even when no name can be made.
        if (candidate.empty()) {
            continue;
        }
        if (host->ClaimTempFileName(candidate) == 1) {
            accepted = candidate;
        } else {
            Platform::DeleteFilePath(candidate);
        }
    }
    if (accepted.empty()) {
        return false;
    }
    if (file->Open(accepted.c_str(), kTempFileOpenMode) != 1) {
        Platform::DeleteFilePath(accepted);
        return false;
    }
    // Recorded only after the open succeeds; the failures above delete their files themselves.
    tempPaths_[file] = accepted;
    return true;
}

bool FileCache::ReleaseDataFile(Tools::CDataFile* file) {
    if (file == nullptr) {
        return false;
    }
    file->Close();
    std::string tempPath;
    auto found = tempPaths_.find(file);
    if (found != tempPaths_.end()) {
        tempPath = found->second;
        // A path left under this pointer could be taken for that of a later file object allocated
        // at the same address.
        tempPaths_.erase(found);
    }
    delete file;
    if (!tempPath.empty()) {
        // Comes after the close, since some platforms refuse to delete an open file.
        Platform::DeleteFilePath(tempPath);
    }
    return true;
}

} // namespace TAVRO::APP::System
