/*
 * Splits a project's items between a map in memory and a file cache, by the text2 of the item
 * passed in. Storing follows that mark strictly, while reading and removing by id can fall back
 * from memory to the cache.
 */
#include "project/ProjectSingleImp.h"

#include "project/ProjectConstants.h"

namespace TAVRO::APP::System {

bool IsFileCachedItem(const ExtensionItem& item) {
    return item.text2 == kFileCachedTypeName;
}

CProjectSingleImp::~CProjectSingleImp() {
    cache_.ClearCache();
    items_.clear();
}

bool CProjectSingleImp::SetItem(const ExtensionItem* item) {
    if (item == nullptr) {
        return false;
    }
    if (IsFileCachedItem(*item)) {
        // Offset and length are passed as 0 because appending to the temporary file sets them.
        return cache_.StoreCachedItem(item, &kTempDataFileId, 0, 0);
    }
    items_[item->id] = *item;
    return true;
}

bool CProjectSingleImp::GetItem(ExtensionItem* item) {
    if (item == nullptr) {
        return false;
    }
    // An empty text2 leaves the place open: memory is searched first, then the cache. Any other
    // text that is not the cache mark limits the search to memory.
    const bool memoryFirst = item->text2.empty();
    if (IsFileCachedItem(*item)) {
        return cache_.FetchCachedItem(item);
    }
    auto found = items_.find(item->id);
    if (found != items_.end()) {
        *item = found->second;
        return true;
    }
    return memoryFirst && cache_.FetchCachedItem(item);
}

bool CProjectSingleImp::RemoveItem(const GUID* itemId) {
    if (itemId == nullptr) {
        return false;
    }
    // Memory goes first: an id present in both places loses only its in-memory item in this call.
    if (items_.erase(*itemId) > 0) {
        return true;
    }
    if (cache_.HasEntry(*itemId)) {
        cache_.DropCachedItem(itemId);
        return true;
    }
    return false;
}

std::string CProjectSingleImp::GetFileCachedTypeName() {
    return kFileCachedTypeName;
}

void CProjectSingleImp::SetProjectId(const GUID* id) {
    if (id != nullptr) {
        projectId_ = *id;
    }
}

GUID* CProjectSingleImp::GetProjectId(GUID* id) {
    if (id != nullptr) {
        *id = projectId_;
    }
    return id;
}

// The project id is kept; only items and cache are emptied.
bool CProjectSingleImp::ClearProject() {
    items_.clear();
    cache_.ClearCache();
    return true;
}

} // namespace TAVRO::APP::System
