/*
 * Keeps an object's extension items in a map that is allocated on the first write, so a null map
 * and an empty one both read as no items. Writes that add an item go through Map, reads through
 * Items, which never allocates the map. SetItem, GetItem and CopyFrom turn standard exceptions
 * into false; InsertIfAbsent lets them reach its caller.
 */
#include "story/DataExtentionImp.h"

#include <exception>
#include <utility>

namespace TAVRO::APP::System {

const CDataExtentionImp::ItemMap& CDataExtentionImp::Items() const {
    static const ItemMap kNoItems;
    return items_ ? *items_ : kNoItems;
}

CDataExtentionImp::ItemMap& CDataExtentionImp::Map() {
    if (!items_) {
        items_ = std::make_unique<ItemMap>();
    }
    return *items_;
}

bool CDataExtentionImp::SetItem(const ExtensionItem& item) {
    try {
        Map().insert_or_assign(item.id, item);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool CDataExtentionImp::GetItem(const GUID& id, ExtensionItem* out) {
    if (out == nullptr) {
        return false;
    }
    const ItemMap& items = Items();
    const auto found = items.find(id);
    if (found == items.end()) {
        return false;
    }
    try {
        *out = found->second;
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool CDataExtentionImp::RemoveItem(const GUID& id) {
    return items_ && items_->erase(id) != 0;
}

bool CDataExtentionImp::Clear() {
    items_.reset();
    return true;
}

bool CDataExtentionImp::CopyFrom(IDataExtention* other) {
    if (other == nullptr) {
        return false;
    }
    if (other == this) {
        return true;
    }
    // Only an extension of ours exposes its items; any other implementation is refused.
    const auto* source = dynamic_cast<const CDataExtentionImp*>(other);
    if (source == nullptr) {
        return false;
    }
    try {
        std::unique_ptr<ItemMap> copy;
        if (!source->Items().empty()) {
            copy = std::make_unique<ItemMap>(source->Items());
        }
        // The copy is complete before the swap, so a throw leaves the current items untouched. For
        // an empty source it is still null, which drops the old map.
        items_.swap(copy);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool CDataExtentionImp::InsertIfAbsent(ExtensionItem&& item) {
    // Copied out so that the key does not refer into the item being moved from.
    const GUID id = item.id;
    return Map().try_emplace(id, std::move(item)).second;
}

} // namespace TAVRO::APP::System
