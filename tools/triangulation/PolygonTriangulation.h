#pragma once

#include "geom/Point.h"
#include "tools/triangulation/EarClipper.h"

#include <vector>

namespace TAVRO::APP::System {

// Triangulates a planar polygon given by its corners in space, in order: projects it on the
// first coordinate plane (XY, YZ, ZX) where its orientation is defined, and clips ears there
// (ClipEars). `triples` is emptied first and, on true, holds the triangles as corner numbers in
// clipping order. False, with `triples` empty, when no plane gives a defined orientation or the
// ear walk gives up.
bool TriangulateCorners(const std::vector<Geom::Point3d>& corners,
                        std::vector<CornerTriple>& triples);

} // namespace TAVRO::APP::System
