#pragma once

#include "modules/plovem/PolygonMath.h"

#include <vector>

namespace PLOVEM {

// The computation of IPolygonMath::ProcessPolygons (see there), done with Clipper: the rings of
// the union of the kept polygons less the union of the subtracted ones, appended to `rings`.
bool OutlineOfKeptLessSubtracted(const std::vector<Polygon>& polygons, std::vector<Point>& rings);

} // namespace PLOVEM
