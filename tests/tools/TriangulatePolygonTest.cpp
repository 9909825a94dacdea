// ITools::TriangulatePolygon on the cases worth naming: both turning senses, corners without a
// turn, the choice of the projection plane, and failures.

#include "tools/ToolsImp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace TAVRO::Test {
namespace {

using namespace APP;
using namespace APP::System;

using Corner = std::array<double, 3>;
using Triple = std::array<Corner, 3>;

std::vector<PolygonInput> Polygon(const std::vector<Corner>& corners) {
    std::vector<PolygonInput> polygon;
    for (const Corner& c : corners) {
        PolygonInput input;
        input.x = c[0];
        input.y = c[1];
        input.z = c[2];
        input.nx = 7.0; // not read
        input.u = 8.0;
        polygon.push_back(input);
    }
    return polygon;
}

std::vector<Triple> Positions(const std::vector<Triangle>& triangles) {
    std::vector<Triple> positions;
    for (const Triangle& t : triangles) {
        Triple triple;
        for (int i = 0; i < 3; ++i) {
            triple[i] = {t.corners[i].x, t.corners[i].y, t.corners[i].z};
        }
        positions.push_back(triple);
    }
    return positions;
}

struct Case {
    const char* name;
    std::vector<Corner> corners;
    bool result;
    std::vector<Triple> triangles;
};

TEST(TriangulatePolygon, GivesTheTrianglesOfTheEarWalk) {
    const Corner a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0}, d{0, 1, 0};
    const Corner e{2, 0, 0}, f{1, 1, 0};
    const Corner y0{2, 0, 0}, y1{2, 1, 0}, y2{2, 1, 1}, y3{2, 0, 1};
    const Corner z0{0, 3, 0}, z1{0, 3, 1}, z2{1, 3, 1}, z3{1, 3, 0};
    const Corner n0{0, 0, 0}, n1{4, 0, 0}, n2{4, 4, 0}, n3{2 - 1e-12, 2 + 1e-12, 0}, n4{0, 4, 0};
    const Corner m3{2 - 1e-9, 2 + 1e-9, 0};
    const std::vector<Case> cases{
        {"square counter-clockwise", {a, b, c, d}, true, {{a, b, c}, {c, d, a}}},
        // Walked from the last corner to the first.
        {"square clockwise", {a, d, c, b}, true, {{b, c, d}, {d, a, b}}},
        // The corner on the bottom edge has no turn and is dropped without a triangle.
        {"triangle with a corner on an edge", {a, b, e, f}, true, {{e, f, a}}},
        // XY sees a line (x fixed), so YZ is used: (y, z) runs counter-clockwise.
        {"square in a plane parallel to YZ", {y0, y1, y2, y3}, true, {{y0, y1, y2}, {y2, y3, y0}}},
        // XY and YZ see lines, ZX gives (z, x): counter-clockwise as given.
        {"square in a plane parallel to ZX", {z0, z1, z2, z3}, true, {{z0, z1, z2}, {z2, z3, z0}}},
        // No plane gives a turning sense: the three corners are degenerate input.
        {"three collinear corners", {a, b, e}, false, {}},
        {"two corners", {a, b}, false, {}},
        {"no corners", {}, false, {}},
        {"one point repeated", {c, c, c, c}, false, {}},
        // Crossing edges: no ear is ever found and the walk gives up.
        {"bow tie", {a, c, b, d}, false, {}},
        // The notch's corner lies outside the first ear's edge back to corner 0, by a cross
        // product of -8e-12, within the tolerances: that edge is passed over and the corner
        // blocks the ear, so the walk clips from the next corner on.
        {"notch within the tolerance of a diagonal",
         {n0, n1, n2, n3, n4},
         true,
         {{n1, n2, n3}, {n3, n4, n0}, {n0, n1, n3}}},
        // A thousand times farther out, the same corner leaves the first ear free.
        {"notch beyond the tolerance of a diagonal",
         {n0, n1, n2, m3, n4},
         true,
         {{n0, n1, n2}, {m3, n4, n0}, {n0, n2, m3}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CToolsImp tools;
        std::vector<Triangle> triangles(3); // emptied first
        EXPECT_EQ(tools.TriangulatePolygon(Polygon(test.corners), triangles), test.result);
        EXPECT_EQ(Positions(triangles), test.triangles);
    }
}

TEST(TriangulatePolygon, FillsNormalTextureAndReservedFields) {
    CToolsImp tools;
    std::vector<Triangle> triangles;
    ASSERT_TRUE(tools.TriangulatePolygon(Polygon({{0, 0, 5}, {2, 0, 5}, {0, 2, 5}}), triangles));
    ASSERT_EQ(triangles.size(), 1u);
    for (const MeshVertex& v : triangles[0].corners) {
        EXPECT_EQ(v.nx, 0.0);
        EXPECT_EQ(v.ny, 0.0);
        EXPECT_EQ(v.nz, 1.0);
        EXPECT_EQ(v.u, 0.0);
        EXPECT_EQ(v.v, 0.0);
        EXPECT_EQ(v.z, 5.0);
    }
    EXPECT_EQ(triangles[0].reserved, 0u);
}

TEST(TriangulatePolygon, CornersThatAreNotNumbersNeitherCrashNorMakeTriangles) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    CToolsImp tools;
    std::vector<Triangle> triangles;
    // Every corner not a number: no plane gives a turning sense.
    EXPECT_FALSE(
        tools.TriangulatePolygon(Polygon({{nan, nan, nan}, {nan, 0, 0}, {0, nan, 0}}), triangles));
    // A square with one corner at infinity: only the finite corners can make a triangle.
    tools.TriangulatePolygon(Polygon({{0, 0, 0}, {1, 0, 0}, {inf, 0.5, 0}, {1, 1, 0}, {0, 1, 0}}),
                             triangles);
    for (const Triangle& t : triangles) {
        for (const MeshVertex& v : t.corners) {
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
        }
    }
}

// A regular polygon of 1,000 corners: at radius 1e-3 three neighbouring corners turn by a cross
// product near 2.5e-13, under the equal-point tolerance, so every corner lies on the edge lines
// of its neighbours' triangles under it and no ear is free by the tolerance; the polygon is
// simple all the same and is cut into its 998 triangles, as it is a thousand times larger.
TEST(TriangulatePolygon, TriangulatesWhereTheTurnsFallUnderTheTolerance) {
    constexpr double kPi = 3.14159265358979323846;
    for (double radius : {1e-3, 1.0}) {
        SCOPED_TRACE(radius);
        std::vector<Corner> corners;
        for (int i = 0; i < 1000; ++i) {
            const double angle = 2.0 * kPi * i / 1000.0;
            corners.push_back({radius * std::cos(angle), radius * std::sin(angle), 0.0});
        }
        CToolsImp tools;
        std::vector<Triangle> triangles;
        EXPECT_TRUE(tools.TriangulatePolygon(Polygon(corners), triangles));
        EXPECT_EQ(triangles.size(), 998u);
    }
}

} // namespace
} // namespace TAVRO::Test
