#pragma once

#include "tools/triangulation/EarClipper.h"

#include "geom/Point.h"

#include <vector>

namespace TAVRO::APP::System {

// Triangulates the region that a plane outline of finite corners winds around once, for an
// outline that touches itself (a corner on another corner or on an edge, edges along each
// other) but does not cross itself: a constrained triangulation of the corners with the edges
// kept, whose triangles are those where the outline's winding number is not zero. Triangles
// turn counter-clockwise and name positions in `corners`. False, with `triples` empty, when
// edges cross, when the winding number is anything but 0 and one sign of 1 (a bow tie, a
// region wound twice), or when the outline bounds no area.
bool TriangulateByWinding(const std::vector<Geom::Point2d>& corners,
                          std::vector<CornerTriple>& triples);

} // namespace TAVRO::APP::System
