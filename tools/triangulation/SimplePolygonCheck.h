#pragma once

#include "geom/Point.h"

#include <vector>

namespace TAVRO::APP::System {

// True when the plane polygon, with each corner equal to the one before it left out, has at
// least three corners and bounds a region: no two edges meet except neighbours at their shared
// corner (a neighbour may continue its line, not fold back over it). Decided exactly, in
// O(n log n). The corners must be finite.
bool IsSimplePolygon(const std::vector<Geom::Point2d>& corners);

} // namespace TAVRO::APP::System
