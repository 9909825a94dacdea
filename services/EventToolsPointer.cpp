#include "services/EventToolsPointer.h"

#include "services/OutsideModule.h"

namespace TAVRO::APP {

CPointer_EventTools::CPointer_EventTools()
    : CPointer_EventTools(reinterpret_cast<MultiSysServiceEntry>(
          FindOutsideModuleEntry(kMultiSysModuleFile, kMultiSysEntryName))) {}

CPointer_EventTools::CPointer_EventTools(MultiSysServiceEntry entry) {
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
