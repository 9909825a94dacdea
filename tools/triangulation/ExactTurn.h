#pragma once

#include "geom/Point.h"

namespace TAVRO::APP::System {

// The sign of the cross product (b - a) x (c - b) of three plane points with finite
// coordinates, decided exactly: +1 when a, b, c turn counter-clockwise, -1 clockwise, 0 when
// they lie on one line. The rounded product decides where its error bound allows; the rest is
// computed in exact arithmetic, whatever the magnitudes.
int ExactTurn(const Geom::Point2d& a, const Geom::Point2d& b, const Geom::Point2d& c);

} // namespace TAVRO::APP::System
