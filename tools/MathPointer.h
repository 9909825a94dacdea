#pragma once

#include "modules/plovem/PolygonMath.h"

namespace TAVRO::APP::System {

// Holds a polygon math service object of the module "libPLOVEM.so" for its lifetime: acquired
// on construction with a fresh client GUID, given back on destruction (PolygonMath.h tells the
// handshake). Get() is null when the module or its export cannot be found, when the module
// refuses, or when the acquisition threw; nothing is given back then.
class MathPointer {
public:
    // Acquires through the module found as an outside module (services/OutsideModule.h).
    MathPointer();
    // Acquires through the given export (null: holds nothing).
    explicit MathPointer(PLOVEM::EntryFunction entry);
    ~MathPointer();
    MathPointer(const MathPointer&) = delete;
    MathPointer& operator=(const MathPointer&) = delete;

    PLOVEM::IPolygonMath* Get() const { return service_; }

private:
    PLOVEM::EntryFunction entry_ = nullptr;
    GUID client_{};
    PLOVEM::IPolygonMath* service_ = nullptr;
};

} // namespace TAVRO::APP::System
