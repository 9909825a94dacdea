#pragma once

#include "modules/plovem/PolygonMath.h"

namespace TAVRO::APP::System {

// Holds a polygon math service object of the module "libPLOVEM.so" for its lifetime: acquired
// on construction with a fresh client GUID, given back on destruction (PolygonMath.h tells the
// handshake). Get() is null when the module or its export cannot be found, when the module
// refuses, or when the acquisition threw; nothing is given back then.
class CMathPointer {
public:
    // Acquires through the module found as an outside module (services/OutsideModule.h).
    CMathPointer();
    // Acquires through the given export (null: holds nothing).
    explicit CMathPointer(PLOVEM::EntryFunction entry);
    ~CMathPointer();
    CMathPointer(const CMathPointer&) = delete;
    CMathPointer& operator=(const CMathPointer&) = delete;

    PLOVEM::IPolygonMath* Get() const { return service_; }

private:
    PLOVEM::EntryFunction entry_ = nullptr;
    GUID client_{};
    PLOVEM::IPolygonMath* service_ = nullptr;
};

} // namespace TAVRO::APP::System
