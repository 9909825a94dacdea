/*
 * Copies the corners into a CGAL ring without consecutive repeats, then has a kernel with exact
 * predicates test that ring for simplicity.
 */
#include "tools/triangulation/SimplePolygonCheck.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2_algorithms.h>

namespace TAVRO::APP::System {

bool IsSimplePolygon(const std::vector<Geom::Point2d>& corners) {
    using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
    std::vector<Kernel::Point_2> ring;
    ring.reserve(corners.size());
    for (const Geom::Point2d& corner : corners) {
        const Kernel::Point_2 point(corner.x, corner.y);
        if (ring.empty() || ring.back() != point) {
            ring.push_back(point);
        }
    }
    // The outline closes from last corner to first, so A B C A must shrink to A B C.
    while (ring.size() > 1 && ring.back() == ring.front()) {
        ring.pop_back();
    }
    return ring.size() >= 3 && CGAL::is_simple_2(ring.begin(), ring.end(), Kernel());
}

} // namespace TAVRO::APP::System
