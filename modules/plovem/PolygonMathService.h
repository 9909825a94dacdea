#pragma once

#include "modules/plovem/PolygonMath.h"

namespace PLOVEM {

// The service object handed to one client by the module's export.
class PolygonMathService final : public IPolygonMath {
public:
    unsigned Version() override { return 1; }
    const char* Name() override { return "union-minus-subtracted"; }
    bool ProcessPolygons(const std::vector<Polygon>& polygons, std::vector<Point>& points) override;

    // Destroyed by the module when its client gives it back.
    ~PolygonMathService() = default;
};

} // namespace PLOVEM
