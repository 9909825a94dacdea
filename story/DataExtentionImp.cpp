/*
 * Keeps extension items in a map keyed by their id. Setting an item replaces the one stored under
 * its id, while InsertIfAbsent leaves it alone. Reading and copying hand out copies, and a
 * standard exception while copying is reported as false.
 */
#include "story/DataExtentionImp.h"

#include <exception>
#include <utility>

namespace TAVRO::APP::System {

bool CDataExtentionImp::SetItem(const ExtensionItem& item) {
    try {
        items_.insert_or_assign(item.id, item);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool CDataExtentionImp::GetItem(const GUID& id, ExtensionItem* out) {
    if (out == nullptr) {
        return false;
    }
    const auto found = items_.find(id);
    if (found == items_.end()) {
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
    // False means that no item had this id.
    return items_.erase(id) != 0;
}

bool CDataExtentionImp::Clear() {
    items_.clear();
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
        // The copy is completed before the swap, so an exception leaves the present items whole.
        ItemMap copy = source->items_;
        items_.swap(copy);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool CDataExtentionImp::InsertIfAbsent(ExtensionItem&& item) {
    // The key is copied out first, so it does not depend on the item being moved from.
    const GUID id = item.id;
    return items_.try_emplace(id, std::move(item)).second;
}

} // namespace TAVRO::APP::System
