/*
 * Hands each request straight to OutlineOfKeptLessSubtracted, so the service object itself keeps
 * no state between calls.
 */
#include "modules/plovem/PolygonMathService.h"

#include "modules/plovem/PolygonOutline.h"

namespace PLOVEM {

bool PolygonMathService::ProcessPolygons(const std::vector<Polygon>& polygons,
                                         std::vector<Point>& points) {
    return OutlineOfKeptLessSubtracted(polygons, points);
}

} // namespace PLOVEM
