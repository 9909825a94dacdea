#pragma once

#include <TAVRO/APP/StoryRecords.h>
#include <TAVRO/PLATFORM/Guid.h>

namespace TAVRO::APP::System {

// The data extension embedded in every story object: items of the caller's own (ExtensionItem)
// kept under GUIDs of the caller's choosing, in GUID order, and saved and loaded with the object.
// It lives exactly as long as its object; obtain it with IObject::GetExtention.
//
// The order of the virtual operations is part of the binary interface with plug-ins.
class IDataExtention {
public:
    virtual ~IDataExtention() = default;

    // Stores a deep copy of `item` under `item.id`, replacing any item with that id. Always true.
    virtual bool SetItem(const ExtensionItem& item) = 0;

    // Copies the item stored under `id` into `*out` and returns true. Returns false, leaving
    // `*out` untouched, when there is no such item or `out` is null.
    virtual bool GetItem(const GUID& id, ExtensionItem* out) = 0;

    // Removes the item stored under `id`. True if one was removed, false if there was none.
    virtual bool RemoveItem(const GUID& id) = 0;

    // Removes every item. Always true.
    virtual bool Clear() = 0;

    // Replaces all items by deep copies of `other`'s items. Returns true at once, changing
    // nothing, when `other` is this extension. Returns false for null and for an extension that
    // the library did not make (its items cannot be read); nothing changes then.
    virtual bool CopyFrom(IDataExtention* other) = 0;
};

} // namespace TAVRO::APP::System
