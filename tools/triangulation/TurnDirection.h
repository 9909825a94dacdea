#pragma once

#include "geom/Point.h"

#include <cfloat>
#include <cmath>

namespace TAVRO::APP::System {

// The z component of the cross product (b - a) x (c - b) of three plane points lifted to z = 0:
// twice the signed area of the triangle a, b, c. Computed with the operations, in the order,
// that Geom::Vector3d::crossProduct uses, so that its value is that of the 3D product.
inline double TurnCross(const Geom::Point2d& a, const Geom::Point2d& b, const Geom::Point2d& c) {
    const double ux = b.x - a.x;
    const double uy = b.y - a.y;
    const double vx = c.x - b.x;
    const double vy = c.y - b.y;
    return ux * vy - uy * vx;
}

// The z component of the normalised 3D cross product whose z is `cross` (and whose x and y are
// zero), as Geom::Vector3d::normal() gives it: `cross` itself when the product is shorter than
// the equal-vector tolerance, otherwise its sign (cross divided by its length |cross|).
inline double NormalisedTurnZ(double cross, double equalVector) {
    const double length = std::fabs(cross);
    if (length < equalVector) {
        return cross;
    }
    // cross / length is exactly 1 or -1 for a finite cross other than 0.
    if (length > 0.0 && length <= DBL_MAX) {
        return std::copysign(1.0, cross);
    }
    return cross / length;
}

} // namespace TAVRO::APP::System
