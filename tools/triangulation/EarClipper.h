#pragma once

#include "tools/triangulation/PolygonProjection.h"

#include <array>
#include <cstdint>
#include <vector>

namespace TAVRO::APP::System {

// Three corner numbers of the input polygon: one triangle of a triangulation.
using CornerTriple = std::array<std::uint32_t, 3>;

// Clips ears off the projected polygon until fewer than three corners remain, appending one
// triple per ear to `triples` in clipping order.
//
// The walk: the corners form a list in their order on the plane (reversed when the projection
// runs clockwise). Pass k looks at the corners at positions k, k+1, k+2 of what remains, taken
// cyclically. A corner on a straight line with its neighbours (no turn under the equal-vector
// tolerance) is removed; a convex corner whose triangle holds no other remaining corner, edges
// included (an edge counts as passed when the corner lies on its line under the equal-point
// tolerance), becomes a triangle and is removed; anything else makes no progress. After more
// than twice as many passes without progress as corners remain, the walk gives up.
//
// Returns false when it gave up; `triples` then holds what was clipped so far. Corners with
// coordinates that are not finite never stand inside a triangle and never make one.
bool ClipEars(const PolygonProjection& projection, std::vector<CornerTriple>& triples);

// The same walk with every turn decided by its exact sign (ExactTurn): no turn removes the middle
// corner, and a corner stands inside a triangle when no edge has it strictly on its outer side.
// On a simple counter-clockwise polygon (after `reversed`) with finite corners it never gives up
// and its triangles tile the polygon.
bool ClipEarsExactly(const PolygonProjection& projection, std::vector<CornerTriple>& triples);

} // namespace TAVRO::APP::System
