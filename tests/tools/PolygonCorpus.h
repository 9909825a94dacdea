#pragma once

#include "geom/Point.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TAVRO::Test {

// Polygons for triangulation tests and benchmarks, corners in order, in the XY plane unless
// said otherwise. The random ones are simple and repeatable: the same seed gives the same
// polygon.

// A star of `tips` points alternating between the outer and inner radius, counter-clockwise.
std::vector<Geom::Point3d> StarPolygon(std::size_t tips, double outer, double inner);

// A star-shaped polygon of `count` corners at sorted random angles and random radii in
// [0.5, 1], counter-clockwise.
std::vector<Geom::Point3d> RandomStarShapedPolygon(std::size_t count, std::uint32_t seed);

// An x-monotone polygon of `count` corners: random points sorted by x, split at random into an
// upper and a lower chain.
std::vector<Geom::Point3d> RandomMonotonePolygon(std::size_t count, std::uint32_t seed);

// A simple polygon through `count` random points, untangled by reversing crossing edges.
std::vector<Geom::Point3d> RandomUntangledPolygon(std::size_t count, std::uint32_t seed);

// A random star-shaped polygon of `count` corners, 2 across, with one spike out to a corner a
// million away: nearly all its corners crowd into a tiny patch of its box.
std::vector<Geom::Point3d> SpikedPolygon(std::size_t count, std::uint32_t seed);

// A comb: a spine with `teeth` narrow teeth.
std::vector<Geom::Point3d> CombPolygon(std::size_t teeth);

// A band wound `turns` times around the origin, `steps` corners per turn on each side.
std::vector<Geom::Point3d> SpiralPolygon(std::size_t turns, std::size_t steps);

// A staircase of integer corners, with extra corners on its long edges (collinear runs).
std::vector<Geom::Point3d> StaircasePolygon(std::size_t steps);

// One named polygon of the comparison corpus.
struct CorpusPolygon {
    std::string name;
    std::vector<Geom::Point3d> corners;
    // False for the polygons whose edges cross or that bound no area.
    bool simple = true;
};

// Squares both ways, collinear corners, polygons in the YZ and ZX planes and tilted planes,
// stars, combs, spirals, staircases, random simple polygons up to `largest` corners, and a few
// that are not simple or degenerate.
std::vector<CorpusPolygon> TriangulationCorpus(std::size_t largest);

} // namespace TAVRO::Test
