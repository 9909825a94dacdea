#pragma once

// Exact plane geometry on integer corners, to judge triangulations without the geometry code
// that the triangulation itself uses. Corners are integers of magnitude at most 2^24, so every
// product below is exact in 128-bit integers.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace TAVRO::Test {

struct GridPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

using Wide = __int128;

// Twice the signed area of the triangle a, b, c: positive when it turns counter-clockwise.
Wide Orientation(const GridPoint& a, const GridPoint& b, const GridPoint& c);

// Twice the signed area of the polygon.
Wide TwiceSignedArea(const std::vector<GridPoint>& polygon);

// True when the polygon has at least three corners, no two equal corners, no three collinear
// corners and no two edges that meet other than adjacent edges at their shared corner.
bool IsSimpleInGeneralPosition(const std::vector<GridPoint>& polygon);

// Why `triangles` (corner numbers) is not a triangulation of the simple polygon, or "" when it
// is one: every triangle turns counter-clockwise with an area, lies inside the polygon, no two
// overlap, and their areas sum to the polygon's.
std::string TriangulationFault(const std::vector<GridPoint>& polygon,
                               const std::vector<std::array<std::uint32_t, 3>>& triangles);

// The part of TriangulationFault that stays linear for polygons too large for the rest: why the
// triangles do not each turn counter-clockwise with an area and sum to the polygon's area, or ""
// when they do.
std::string CoverFault(const std::vector<GridPoint>& polygon,
                       const std::vector<std::array<std::uint32_t, 3>>& triangles);

} // namespace TAVRO::Test
