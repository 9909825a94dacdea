#pragma once

#include "project/FileCache.h"

#include <TAVRO/APP/IProject.h>
#include <TAVRO/APP/StoryRecords.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <map>

namespace TAVRO::APP::System {

// One project: its in-memory items in GUID order, its id and its file cache. File-cached items
// (text2 "FileCatchedAppData") live in the cache, everything else in memory.
class CProjectSingleImp : public IProjectSingle {
public:
    using ItemMap = std::map<GUID, ExtensionItem, TAVRO::Platform::GuidOrder>;

    CProjectSingleImp() = default;
    // Clears the file cache (closing its files, deleting its temporary file), then the items.
    ~CProjectSingleImp() override;
    CProjectSingleImp(const CProjectSingleImp&) = delete;
    CProjectSingleImp& operator=(const CProjectSingleImp&) = delete;

    bool SetItem(const ExtensionItem* item) override;
    bool GetItem(ExtensionItem* item) override;
    bool RemoveItem(const GUID* itemId) override;
    std::string GetFileCachedTypeName() override;
    void SetProjectId(const GUID* id) override;
    GUID* GetProjectId(GUID* id) override;
    bool SaveProject(const GUID* projectId, Tools::CDataFile* file) override;
    bool LoadProject(const GUID* projectId, Tools::CDataFile* file, uint32_t hostFileVersion,
                     bool clearFirst) override;
    bool ClearProject() override;

    // The in-memory items, for inspection.
    const ItemMap& Items() const { return items_; }
    // The file cache, for inspection.
    FileCache& Cache() { return cache_; }

    // Takes the in-memory item `id` out of the project without copying it; empty when there is
    // none. ReturnItem puts it back, unless an item was stored under its id meanwhile (the newer
    // one stays). Neither allocates.
    ItemMap::node_type TakeItem(const GUID& id) { return items_.extract(id); }
    void ReturnItem(ItemMap::node_type item) { items_.insert(std::move(item)); }

private:
    bool WriteItems(Tools::CDataFile* file);
    bool ReadItems(Tools::CDataFile* file);

    ItemMap items_;
    GUID projectId_ = TAVRO::Platform::kNullGuid;
    FileCache cache_;
};

// True when `item` is file-cached: its text2 is exactly "FileCatchedAppData".
bool IsFileCachedItem(const ExtensionItem& item);

} // namespace TAVRO::APP::System
