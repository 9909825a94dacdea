#pragma once

#include <TAVRO/APP/IDataExtention.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <map>

namespace TAVRO::APP::System {

// The data extension embedded in every story object: items kept by id, in GUID order.
class CDataExtentionImp : public IDataExtention {
public:
    using ItemMap = std::map<GUID, ExtensionItem, TAVRO::Platform::GuidOrder>;

    bool SetItem(const ExtensionItem& item) override;
    bool GetItem(const GUID& id, ExtensionItem* out) override;
    bool RemoveItem(const GUID& id) override;
    bool Clear() override;
    bool CopyFrom(IDataExtention* other) override;

    // The items in GUID order, for saving.
    const ItemMap& Items() const { return items_; }

    // Stores `item` under its id unless an item with that id is there already, which then stays.
    // True when `item` was stored. For loading, where the first item read under an id wins.
    bool InsertIfAbsent(ExtensionItem&& item);

private:
    ItemMap items_;
};

} // namespace TAVRO::APP::System
