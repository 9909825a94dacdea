#pragma once

#include "geom/Point.h"

#include <array>
#include <cstdint>
#include <vector>

namespace TAVRO::Test {

// The triangulation of ITools::TriangulatePolygon read plainly: a list of corner numbers, erase
// from the middle, every ear tested against every remaining corner. Slow, and the measure of
// what the production code must give, triangle for triangle. Returns the result flag; the
// triples are empty on false.
bool ReferenceTriangulate(const std::vector<Geom::Point3d>& corners,
                          std::vector<std::array<std::uint32_t, 3>>& triples);

} // namespace TAVRO::Test
