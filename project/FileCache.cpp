#include "project/FileCache.h"

#include "project/ProjectConstants.h"
#include "services/Services.h"

#include <TAVRO/APP/IAppHost.h>
#include <TAVRO/PLATFORM/Files.h>
#include <TAVRO/TOOLS/CDataFile.h>

#include <new>
#include <utility>

namespace TAVRO::APP::System {

FileCache::~FileCache() {
    ClearCache();
}

const CachedItemEntry* FileCache::FindEntry(const GUID& itemId) const {
    auto found = index_.find(itemId);
    return found != index_.end() ? &found->second : nullptr;
}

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

std::string FileCache::TempFilePath() const {
    const DataFileSlot* slot = FindSlot(kTempDataFileId);
    if (slot == nullptr || slot->file == nullptr) {
        return {};
    }
    auto found = tempPaths_.find(slot->file);
    return found != tempPaths_.end() ? found->second : std::string();
}

bool FileCache::StoreCachedItem(const ExtensionItem* item, const GUID* fileId, uint32_t offset,
                                uint32_t length) {
    if (item == nullptr || fileId == nullptr) {
        return false;
    }
    // The entry changes only once the item's bytes are on disk: a store that fails leaves the
    // previous version readable.
    if (*fileId == kTempDataFileId && !AppendToTempFile(*item, offset, length)) {
        return false;
    }
    CachedItemEntry& entry = index_[item->id];
    entry.itemId = item->id;
    entry.fileId = *fileId;
    entry.offset = offset;
    entry.length = length;
    entry.staged.reset();
    return true;
}

bool FileCache::AppendToTempFile(const ExtensionItem& item, uint32_t& offset, uint32_t& length) {
    Tools::CDataFile* file = nullptr;
    if (!OpenDataFile(&kTempDataFileId, &file)) {
        return false;
    }
    IAppHost* host = Services::CurrentHost();
    const uint32_t start = file->Length();
    if (host == nullptr || !file->Seek(start, 0) || !host->WriteExtensionItem(item, file) ||
        !file->Flush()) {
        DiscardUnwrittenBytes(file);
        return false;
    }
    offset = start;
    length = file->GetPosition() - start;
    return true;
}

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
    entry.staged.reset();
    return true;
}

void FileCache::DropCachedItem(const GUID* itemId) {
    if (itemId != nullptr) {
        index_.erase(*itemId);
    }
}

bool FileCache::ClearCache() {
    index_.clear();
    for (auto& [id, slot] : slots_) {
        ReleaseDataFile(slot.file);
        slot.file = nullptr;
    }
    slots_.clear();
    return true;
}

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
        tempPaths_.erase(found);
    }
    delete file;
    if (!tempPath.empty()) {
        Platform::DeleteFilePath(tempPath);
    }
    return true;
}

} // namespace TAVRO::APP::System
