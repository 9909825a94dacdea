// ITools::TriangulatePolygon on simple polygons whose turns are small in their own units: a
// micrometre square, a hundred thousand corners on a unit circle, fine stars, and real outlines
// given in degrees at a quarter of a metre a unit. Their cross products fall under the
// equal-point tolerance, yet each is simple, so each has a triangulation; every result is judged
// by exact integer geometry on the grid the polygon was drawn on (ExactPlaneGeometry). Polygons
// that are not simple stay refused at these scales too.

#include "tools/ExactPlaneGeometry.h"

#include "tools/ToolsImp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

namespace TAVRO::Test {
namespace {

using namespace APP;
using namespace APP::System;

constexpr double kPi = 3.14159265358979323846;
constexpr std::int64_t kGrid = 1 << 24;
// A quarter of a metre in degrees of latitude is near 2^-19 (2.2e-6); a power of two keeps the
// corners exact, and so does an origin of 13.5 and 52.5 degrees.
constexpr double kQuarterMetreInDegrees = 0x1p-19;

struct Outcome {
    bool result = false;
    std::vector<std::array<std::uint32_t, 3>> triangles; // corner numbers
    bool cornersKnown = true;                            // every triangle corner is an input one
};

// Triangulates the grid polygon at origin + factor * corner in the XY plane; the triangles'
// corners are traced back to corner numbers by position.
Outcome Triangulate(const std::vector<GridPoint>& grid, double factor, double originX = 0.0,
                    double originY = 0.0) {
    std::vector<PolygonInput> polygon;
    std::map<std::pair<double, double>, std::uint32_t> numberOf;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        PolygonInput corner;
        corner.x = originX + static_cast<double>(grid[i].x) * factor;
        corner.y = originY + static_cast<double>(grid[i].y) * factor;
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

std::vector<GridPoint> Reversed(std::vector<GridPoint> polygon) {
    std::reverse(polygon.begin(), polygon.end());
    return polygon;
}

// `count` corners alternating between radius `outer` and `inner` (grid units),
// counter-clockwise; equal radii give a regular polygon.
std::vector<GridPoint> Star(std::size_t count, double outer, double inner) {
    std::vector<GridPoint> polygon;
    for (std::size_t i = 0; i < count; ++i) {
        const double angle = 2.0 * kPi * static_cast<double>(i) / static_cast<double>(count);
        const double radius = i % 2 == 0 ? outer : inner;
        polygon.push_back(
            {std::llround(radius * std::cos(angle)), std::llround(radius * std::sin(angle))});
    }
    return polygon;
}

// The corners of an odd polygon taken every other one: a star drawn in one stroke, whose edges
// cross.
std::vector<GridPoint> EveryOther(const std::vector<GridPoint>& polygon) {
    std::vector<GridPoint> stroke;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        stroke.push_back(polygon[(2 * i) % polygon.size()]);
    }
    return stroke;
}

// The named ring of earcut's real outlines, in its integer units.
std::vector<GridPoint> RealRing(const std::string& name) {
    std::ifstream in(EARCUT_RINGS_FILE);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string tag;
        std::string ringName;
        std::size_t count = 0;
        fields >> tag >> ringName >> count;
        if (tag != "ring" || ringName != name) {
            continue;
        }
        std::vector<GridPoint> ring;
        for (std::size_t i = 0; i < count && std::getline(in, line); ++i) {
            std::istringstream xy(line);
            GridPoint p;
            xy >> p.x >> p.y;
            ring.push_back(p);
        }
        return ring;
    }
    return {};
}

struct SmallCase {
    std::string name;
    std::vector<GridPoint> polygon;
    double factor;
    double originX = 0.0;
    double originY = 0.0;
};

TEST(TriangulationOfSmallFeatures, SimplePolygonsAreTriangulatedAndSound) {
    const std::vector<GridPoint> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<GridPoint> building = RealRing("building");
    const std::vector<GridPoint> hilbert = RealRing("hilbert");
    ASSERT_EQ(building.size(), 15u);
    ASSERT_EQ(hilbert.size(), 1026u);
    const std::vector<SmallCase> cases{
        {"square of side 1e-6", square, 1e-6},
        {"square of side 1e-6, clockwise", Reversed(square), 1e-6},
        {"star of 1,000 corners, radius 1e-3", Star(1000, kGrid, 0.6 * kGrid), 1e-3 / kGrid},
        {"regular 1,000 corners, radius 1e-3", Star(1000, kGrid, kGrid), 1e-3 / kGrid},
        {"building in degrees", building, kQuarterMetreInDegrees, 13.5, 52.5},
        {"building in degrees, clockwise", Reversed(building), kQuarterMetreInDegrees, 13.5, 52.5},
        {"hilbert curve in degrees", hilbert, kQuarterMetreInDegrees, 13.5, 52.5},
        {"square of side 1e-6 with a repeated corner and a spike of no width",
         {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
         1e-6},
    };
    for (const SmallCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Triangulate(c.polygon, c.factor, c.originX, c.originY);
        EXPECT_TRUE(outcome.result);
        ASSERT_TRUE(outcome.cornersKnown);
        EXPECT_FALSE(outcome.triangles.empty());
        EXPECT_EQ(TriangulationFault(c.polygon, outcome.triangles), "");
    }
}

// Real outlines that touch themselves without crossing: corners on other corners and edges,
// edges along each other, spikes. Each winds once around its region, which is cut into
// triangles in their own units and in degrees.
TEST(TriangulationOfSmallFeatures, OutlinesThatTouchThemselvesAreTriangulatedAndSound) {
    for (const char* name : {"water2", "bad-diagonals", "collinear-diagonal", "hourglass",
                             "issue149", "shared-points"}) {
        const std::vector<GridPoint> ring = RealRing(name);
        ASSERT_FALSE(ring.empty()) << name;
        for (const auto& [factor, origin] :
             {std::pair{1.0, 0.0}, std::pair{kQuarterMetreInDegrees, 13.5}}) {
            SCOPED_TRACE(testing::Message() << name << " at " << factor);
            const Outcome outcome = Triangulate(ring, factor, origin, origin);
            EXPECT_TRUE(outcome.result);
            ASSERT_TRUE(outcome.cornersKnown);
            EXPECT_FALSE(outcome.triangles.empty());
            EXPECT_EQ(TriangulationFault(ring, outcome.triangles), "");
        }
    }
}

// Outlines through one point twice: two squares meeting at a corner make a region wound once
// when both turn the same way, and cross there when they turn opposite ways; a square traced
// twice winds its region twice.
TEST(TriangulationOfSmallFeatures, OutlinesThroughOnePointTwiceAreJudgedByTheirWinding) {
    const std::vector<GridPoint> sameWay{{0, 0}, {1, 0}, {1, 1}, {2, 1},
                                         {2, 2}, {1, 2}, {1, 1}, {0, 1}};
    const std::vector<GridPoint> oppositeWays{{0, 0}, {1, 0}, {1, 1}, {1, 2},
                                              {2, 2}, {2, 1}, {1, 1}, {0, 1}};
    const std::vector<GridPoint> tracedTwice{{0, 0}, {1, 0}, {1, 1}, {0, 1},
                                             {0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (double factor : {1.0, 1e-7}) {
        SCOPED_TRACE(factor);
        const Outcome touching = Triangulate(sameWay, factor);
        EXPECT_TRUE(touching.result);
        ASSERT_TRUE(touching.cornersKnown);
        EXPECT_EQ(touching.triangles.size(), 4u);
        EXPECT_EQ(TriangulationFault(sameWay, touching.triangles), "");
        for (const auto& refused : {oppositeWays, tracedTwice}) {
            const Outcome outcome = Triangulate(refused, factor);
            EXPECT_FALSE(outcome.result);
            EXPECT_TRUE(outcome.triangles.empty());
        }
    }
}

// Too many corners for the quadratic checks: each triangle turns the polygon's way with an
// area and together they cover exactly its area. Corners that rounding to the grid left on a
// straight line make no triangle of their own.
TEST(TriangulationOfSmallFeatures, LargeFinePolygonsAreTriangulatedAndCoverTheirArea) {
    const std::vector<SmallCase> cases{
        {"circle of 100,000 corners, radius 1", Star(100000, kGrid, kGrid), 1.0 / kGrid},
        {"star of 100,000 corners, radius 1", Star(100000, kGrid, 0.7 * kGrid), 1.0 / kGrid},
        {"star of 10,000 corners, radius 1e-3", Star(10000, kGrid, 0.5 * kGrid), 1e-3 / kGrid},
    };
    for (const SmallCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Triangulate(c.polygon, c.factor);
        EXPECT_TRUE(outcome.result);
        ASSERT_TRUE(outcome.cornersKnown);
        EXPECT_LE(outcome.triangles.size(), c.polygon.size() - 2);
        EXPECT_EQ(CoverFault(c.polygon, outcome.triangles), "");
    }
}

TEST(TriangulationOfSmallFeatures, PolygonsThatAreNotSimpleStayRefused) {
    const std::vector<SmallCase> cases{
        {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 1e-6},
        {"five-pointed star drawn in one stroke", EveryOther(Star(5, kGrid, kGrid)), 1e-6 / kGrid},
        {"outline that crosses itself",
         {{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, -1}, {1, -1}, {1, 4}, {0, 4}},
         1e-7},
        {"corners on one line", {{0, 0}, {1, 0}, {3, 0}, {2, 0}}, 1e-7},
        {"there and back", {{0, 0}, {2, 1}, {4, 2}, {2, 1}}, 1e-7},
        {"two corners", {{0, 0}, {1, 0}}, 1e-7},
        {"one corner three times", {{5, 5}, {5, 5}, {5, 5}}, 1e-7},
    };
    for (const SmallCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Triangulate(c.polygon, c.factor);
        EXPECT_FALSE(outcome.result);
        EXPECT_TRUE(outcome.triangles.empty());
    }
}

} // namespace
} // namespace TAVRO::Test
