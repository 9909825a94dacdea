/*
 * Obtains a polygon math object through an entry function and returns it through the same
 * function, naming itself with one GUID in both calls, so client_ must not change in between.
 */
#include "tools/MathPointer.h"

#include "services/OutsideModule.h"

namespace TAVRO::APP::System {

MathPointer::MathPointer()
    : MathPointer(reinterpret_cast<PLOVEM::EntryFunction>(
          FindOutsideModuleEntry(PLOVEM::kModuleFile, PLOVEM::kEntryName))) {}

MathPointer::MathPointer(PLOVEM::EntryFunction entry) : entry_(entry) {
    if (entry_ == nullptr) {
        return;
    }
    client_ = Platform::NewGuid();
    try {
        service_ = static_cast<PLOVEM::IPolygonMath*>(
            entry_(&PLOVEM::kCommandAcquire, &PLOVEM::kPolygonMathInterface, &client_));
    } catch (...) {
        service_ = nullptr;
    }
}

MathPointer::~MathPointer() {
    if (service_ == nullptr) {
        return;
    }
    // Destructors are noexcept by default, so an exception leaving this one would end the program.
    try {
        entry_(&PLOVEM::kCommandGiveBack, &PLOVEM::kPolygonMathInterface, &client_);
    } catch (...) {
        // The module keeps the object; nothing more can be done from here.
    }
}

} // namespace TAVRO::APP::System
