/*
 * Resolves the event-tools service once, at construction: the default constructor looks up the
 * export and passes it, null or not, to the constructor that calls it.
 */
#include "services/EventToolsPointer.h"

#include "services/OutsideModule.h"

namespace TAVRO::APP {

EventToolsPointer::EventToolsPointer()
    : EventToolsPointer(reinterpret_cast<MultiSysServiceEntry>(
          FindOutsideModuleEntry(kMultiSysModuleFile, kMultiSysEntryName))) {}

EventToolsPointer::EventToolsPointer(MultiSysServiceEntry entry) {
    if (entry == nullptr) {
        return;
    }
    try {
        service_ = static_cast<IEventTools*>(entry(&IID_EventTools));
    } catch (...) {
        service_ = nullptr;
    }
}

} // namespace TAVRO::APP
