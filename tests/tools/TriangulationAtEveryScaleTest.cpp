// ITools::TriangulatePolygon on random simple polygons of both turning senses, from a few
// micrometres to 1e60 across. Every true result is judged by exact integer geometry on the grid
// the polygon was drawn on (ExactPlaneGeometry), not by the geometry code the triangulation
// uses: its triangles lie inside the polygon, do not overlap and cover its area. Every result is
// true, also where corner differences are too small for the tolerance to tell.

#include "tools/ExactPlaneGeometry.h"

#include "tools/ToolsImp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <utility>

namespace TAVRO::Test {
namespace {

using namespace APP;
using namespace APP::System;

constexpr std::int64_t kGrid = 1 << 20; // corners lie within [-kGrid, kGrid]
constexpr double kPi = 3.14159265358979323846;

// Corners at sorted random angles and random radii: simple once rounding keeps the order.
std::vector<GridPoint> StarShaped(std::size_t count, std::mt19937_64& random) {
    std::uniform_real_distribution<double> angleOf(0.0, 2.0 * kPi);
    std::uniform_real_distribution<double> radiusOf(0.3, 1.0);
    std::vector<double> angles(count);
    for (double& angle : angles) {
        angle = angleOf(random);
    }
    std::sort(angles.begin(), angles.end());
    std::vector<GridPoint> polygon;
    for (double angle : angles) {
        const double radius = radiusOf(random) * static_cast<double>(kGrid);
        polygon.push_back(
            {std::llround(radius * std::cos(angle)), std::llround(radius * std::sin(angle))});
    }
    return polygon;
}

bool Cross(const GridPoint& a, const GridPoint& b, const GridPoint& c, const GridPoint& d) {
    using TAVRO::Test::Orientation;
    return ((Orientation(a, b, c) > 0) != (Orientation(a, b, d) > 0)) &&
           ((Orientation(c, d, a) > 0) != (Orientation(c, d, b) > 0));
}

// Random corners joined in random order, untangled by reversing the run between two crossing
// edges until none cross (each reversal shortens the outline, so this ends).
std::vector<GridPoint> Untangled(std::size_t count, std::mt19937_64& random) {
    std::uniform_int_distribution<std::int64_t> coordinate(-kGrid, kGrid);
    std::vector<GridPoint> polygon(count);
    for (GridPoint& p : polygon) {
        p = {coordinate(random), coordinate(random)};
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i + 1 < count; ++i) {
            for (std::size_t j = i + 2; j < count; ++j) {
                const std::size_t jNext = (j + 1) % count;
                if (jNext == i) {
                    continue;
                }
                if (Cross(polygon[i], polygon[i + 1], polygon[j], polygon[jNext])) {
                    std::reverse(polygon.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                 polygon.begin() + static_cast<std::ptrdiff_t>(j + 1));
                    changed = true;
                }
            }
        }
    }
    return polygon;
}

// Simple polygons in general position, both turning senses of each.
std::vector<std::vector<GridPoint>> RandomSimplePolygons() {
    std::vector<std::vector<GridPoint>> polygons;
    std::mt19937_64 random(20261224);
    std::uniform_int_distribution<std::size_t> countOf(4, 40);
    while (polygons.size() < 160) {
        const bool star = polygons.size() % 4 < 2;
        std::vector<GridPoint> polygon =
            star ? StarShaped(countOf(random), random) : Untangled(countOf(random), random);
        if (!TAVRO::Test::IsSimpleInGeneralPosition(polygon)) {
            continue;
        }
        polygons.push_back(polygon);
        std::reverse(polygon.begin(), polygon.end());
        polygons.push_back(polygon);
    }
    return polygons;
}

struct Outcome {
    bool result = false;
    std::vector<std::array<std::uint32_t, 3>> triangles; // corner numbers
    bool cornersKnown = true;                            // every triangle corner is an input one
};

// Triangulates the grid polygon scaled by `factor` in the XY plane; the triangles' corners are
// traced back to corner numbers by position.
Outcome Triangulate(const std::vector<GridPoint>& grid, double factor) {
    std::vector<PolygonInput> polygon;
    std::map<std::pair<double, double>, std::uint32_t> numberOf;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        PolygonInput corner;
        corner.x = static_cast<double>(grid[i].x) * factor;
        corner.y = static_cast<double>(grid[i].y) * factor;
        polygon.push_back(corner);
        numberOf[{corner.x, corner.y}] = static_cast<std::uint32_t>(i);
    }
    Outcome outcome;
    std::vector<Triangle> triangles;
    CToolsImp tools;
    outcome.result = tools.TriangulatePolygon(polygon, triangles);
    for (const Triangle& t : triangles) {
        std::array<std::uint32_t, 3> numbers{};
        for (int k = 0; k < 3; ++k) {
            auto it = numberOf.find({t.corners[k].x, t.corners[k].y});
            if (it == numberOf.end() || t.corners[k].z != 0.0) {
                outcome.cornersKnown = false;
                continue;
            }
            numbers[k] = it->second;
        }
        outcome.triangles.push_back(numbers);
    }
    return outcome;
}

TEST(TriangulationAtEveryScale, EveryTrueResultIsATriangulationOfThePolygon) {
    const auto polygons = RandomSimplePolygons();
    for (double across : {1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1.0, 1e3, 1e10, 1e30, 1e60}) {
        SCOPED_TRACE(testing::Message() << "polygons " << across << " across");
        const double factor = across / static_cast<double>(2 * kGrid);
        int trueResults = 0;
        for (std::size_t p = 0; p < polygons.size(); ++p) {
            const Outcome outcome = Triangulate(polygons[p], factor);
            if (!outcome.result) {
                EXPECT_TRUE(outcome.triangles.empty()) << "polygon " << p;
                continue;
            }
            ++trueResults;
            ASSERT_TRUE(outcome.cornersKnown) << "polygon " << p;
            EXPECT_EQ(TAVRO::Test::TriangulationFault(polygons[p], outcome.triangles), "")
                << "polygon " << p << " of " << polygons[p].size() << " corners";
        }
        // Every one is simple, so every one has a triangulation, however small its features.
        EXPECT_EQ(trueResults, static_cast<int>(polygons.size()));
    }
}

// Squares near the ends of the range of doubles: the cross products of their sides are far
// from the tolerance and far from overflowing, though their squares are not.
TEST(TriangulationAtEveryScale, HugeSquaresGiveTwoTriangles) {
    for (double side : {1e78, 1e120, 1e150}) {
        SCOPED_TRACE(side);
        const std::vector<GridPoint> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (bool clockwise : {false, true}) {
            std::vector<GridPoint> polygon = square;
            if (clockwise) {
                std::reverse(polygon.begin(), polygon.end());
            }
            const Outcome outcome = Triangulate(polygon, side);
            EXPECT_TRUE(outcome.result);
            ASSERT_TRUE(outcome.cornersKnown);
            EXPECT_EQ(outcome.triangles.size(), 2u);
            EXPECT_EQ(TAVRO::Test::TriangulationFault(polygon, outcome.triangles), "");
        }
    }
}

} // namespace
} // namespace TAVRO::Test
