#pragma once

#include <TAVRO/APP/IDataExtention.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <map>
#include <memory>

namespace TAVRO::APP::System {

// The data extension embedded in every story object: items kept by id, in GUID order. Most
// objects have no items, so the map is made with the first item and the empty extension takes
// no more than a pointer.
class CDataExtentionImp : public IDataExtention {
public:
    using ItemMap = std::map<GUID, ExtensionItem, TAVRO::Platform::GuidOrder>;

    bool SetItem(const ExtensionItem& item) override;
    bool GetItem(const GUID& id, ExtensionItem* out) override;
    bool RemoveItem(const GUID& id) override;
    bool Clear() override;
    bool CopyFrom(IDataExtention* other) override;

    // The items in GUID order, for saving.
    const ItemMap& Items() const;

    // Stores `item` under its id unless an item with that id is there already, which then stays.
    // True when `item` was stored. For loading, where the first item read under an id wins.
    bool InsertIfAbsent(ExtensionItem&& item);

private:
    // The map, made on first use. Throws std::bad_alloc when it cannot be made.
    ItemMap& Map();

    std::unique_ptr<ItemMap> items_;
};

} // namespace TAVRO::APP::System
