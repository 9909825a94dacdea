#pragma once

#include "geom/Point.h"

#include <vector>

namespace TAVRO::APP::System {

// A polygon given in space, projected on the coordinate plane it is triangulated on.
struct PolygonProjection {
    // The corners in the plane's 2D frame, in the input order.
    std::vector<Geom::Point2d> corners;
    // True when the corners run clockwise on that plane, so that ear clipping walks them from
    // the last to the first.
    bool reversed = false;
};

// The turning sense of a plane polygon, read at the corner farthest from corner 0 (the first of
// equally far ones): +1 counter-clockwise, -1 clockwise, 0 undefined (fewer than three corners,
// every corner on corner 0, or no turn under the tolerance at that corner).
int PlaneOrientation(const std::vector<Geom::Point2d>& corners);

// Projects the polygon on the XY, YZ and ZX planes in turn and keeps the first projection whose
// orientation is defined. False, with `projection` unspecified, when none is.
bool ProjectOnOrientedPlane(const std::vector<Geom::Point3d>& corners,
                            PolygonProjection& projection);

} // namespace TAVRO::APP::System
