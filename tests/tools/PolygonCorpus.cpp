/*
 * Builds the polygons that triangulation code is tried on, from small hand-written shapes to large
 * random ones. Most generators compute plane points in P2, in outline order, and pass them through
 * Lift to get corners at z = 0; Reversed and IntoPlane then vary the turning sense and the plane.
 * Random shapes draw from an engine seeded by the caller, so the order of the draws is part of the
 * result. TriangulationCorpus gathers everything into one named list and hands out its seeds from
 * a running counter.
 */
#include "tools/PolygonCorpus.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace TAVRO::Test {
namespace {

using Geom::Point3d;

constexpr double kPi = 3.14159265358979323846;

struct P2 {
    double x, y;
};

// Twice the signed area of o, a, b, positive when they turn counter-clockwise, in rounded doubles.
double Cross(const P2& o, const P2& a, const P2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The signs must be strictly opposite, so segments that touch or lie on one line do not count as
// crossing. RandomUntangledPolygon repeats until no pair crosses, and shared or collinear corners
// must not keep it going.
bool ProperlyCross(const P2& a, const P2& b, const P2& c, const P2& d) {
    const double d1 = Cross(a, b, c);
    const double d2 = Cross(a, b, d);
    const double d3 = Cross(c, d, a);
    const double d4 = Cross(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

std::vector<Point3d> Lift(const std::vector<P2>& points) {
    std::vector<Point3d> corners;
    for (const P2& p : points) {
        corners.emplace_back(p.x, p.y, 0.0);
    }
    return corners;
}

std::vector<Point3d> Reversed(std::vector<Point3d> corners) {
    std::reverse(corners.begin(), corners.end());
    return corners;
}

// Maps (u, v) of the XY plane into the plane through the origin spanned by `a` and `b`.
std::vector<Point3d> IntoPlane(const std::vector<Point3d>& flat, const Geom::Vector3d& a,
                               const Geom::Vector3d& b, const Geom::Vector3d& offset) {
    std::vector<Point3d> corners;
    for (const Point3d& p : flat) {
        // The z of the flat corner is ignored. With a along Y, b along Z and offset (5, 0, 0), the
        // corner (u, v) becomes (5, u, v).
        corners.push_back(Point3d::kOrigin + a * p.x + b * p.y + offset);
    }
    return corners;
}

} // namespace

std::vector<Point3d> StarPolygon(std::size_t tips, double outer, double inner) {
    std::vector<P2> points;
    for (std::size_t i = 0; i < 2 * tips; ++i) {
        // The angle advances by pi / tips, so 5 tips give 10 corners 36 degrees apart, the first
        // on the positive x axis at the outer radius.
        const double angle = kPi * static_cast<double>(i) / static_cast<double>(tips);
        const double radius = i % 2 == 0 ? outer : inner;
        points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return Lift(points);
}

std::vector<Point3d> RandomStarShapedPolygon(std::size_t count, std::uint32_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> angleOf(0.0, 2.0 * kPi);
    std::uniform_real_distribution<double> radiusOf(0.5, 1.0);
    std::vector<double> angles(count);
    for (double& angle : angles) {
        angle = angleOf(random);
    }
    // Sorting makes the corners go round the origin once, counter-clockwise. The radii are drawn
    // after this, in sorted order; moving those draws would change the polygon that a seed gives.
    std::sort(angles.begin(), angles.end());
    std::vector<P2> points;
    for (double angle : angles) {
        const double radius = radiusOf(random);
        points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return Lift(points);
}

std::vector<Point3d> SpikedPolygon(std::size_t count, std::uint32_t seed) {
    std::vector<Point3d> corners = RandomStarShapedPolygon(count, seed);
    // Between the first two corners, within their angle from the centre, so still simple.
    const double angle =
        (std::atan2(corners[0].y, corners[0].x) + std::atan2(corners[1].y, corners[1].x)) / 2;
    // The spike is an extra corner, so the result has count + 1. It needs two corners to stand
    // between, and averaging their atan2 angles, which jump from pi to -pi on the negative x axis,
    // relies on both lying on the same side of that jump. With 600 corners the mean step is about
    // 0.01 radians, so the first two normally lie close to angle 0.
    corners.insert(corners.begin() + 1, Point3d(1e6 * std::cos(angle), 1e6 * std::sin(angle), 0.0));
    return corners;
}

std::vector<Point3d> RandomMonotonePolygon(std::size_t count, std::uint32_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
    std::vector<P2> points(count);
    for (P2& p : points) {
        p = {coordinate(random), coordinate(random)};
    }
    // After sorting, the first and last points are the leftmost and rightmost, where the two
    // chains meet; count must be at least 2 for them to differ.
    std::sort(points.begin(), points.end(), [](const P2& a, const P2& b) { return a.x < b.x; });
    std::vector<P2> lower{points.front()};
    std::vector<P2> upper;
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        // Above or below the line from the leftmost to the rightmost point.
        (Cross(points.front(), points.back(), points[i]) < 0 ? lower : upper).push_back(points[i]);
    }
    lower.push_back(points.back());
    // The lower chain runs left to right and the upper one comes back, which makes the outline
    // counter-clockwise. For A, B, C, D sorted by x, with B below the line A-D and C above it, the
    // result is A, B, D, C.
    lower.insert(lower.end(), upper.rbegin(), upper.rend());
    return Lift(lower);
}

std::vector<Point3d> RandomUntangledPolygon(std::size_t count, std::uint32_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
    std::vector<P2> points(count);
    for (P2& p : points) {
        p = {coordinate(random), coordinate(random)};
    }
    // 2-opt: while two edges cross, reverse the path between them. Each reversal shortens the
    // tour, so this ends.
    bool changed = true;
    while (changed) {
        changed = false;
        for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t j = i + 2; j < count; ++j) {
                // The first and last edges share corner 0.
                if (i == 0 && j == count - 1) {
                    continue;
                }
                const P2& a = points[i];
                const P2& b = points[i + 1];
                const P2& c = points[j];
                const P2& d = points[(j + 1) % count];
                if (ProperlyCross(a, b, c, d)) {
                    // Reversing corners i + 1 to j replaces the edges a-b and c-d by a-c and b-d.
                    // With i = 0 and j = 2, the order 0, 1, 2, 3 becomes 0, 2, 1, 3.
                    std::reverse(points.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                 points.begin() + static_cast<std::ptrdiff_t>(j + 1));
                    // The new edges may cross ones already compared in this pass, so the search is
                    // over only after a full pass without a reversal.
                    changed = true;
                }
            }
        }
    }
    return Lift(points);
}

std::vector<Point3d> CombPolygon(std::size_t teeth) {
    const double width = 1.0;
    const double gap = 0.5;
    // The last tooth has no gap after it: two teeth cover 0..1 and 1.5..2.5, so right is 2 * 1.5 -
    // 0.5 = 2.5.
    const double right = static_cast<double>(teeth) * (width + gap) - gap;
    // Counter-clockwise: along the base to the right, then over the teeth from right to left.
    std::vector<P2> points{{0.0, -2.0}, {right, -2.0}};
    // The test comes before the decrement, so the body sees teeth - 1 down to 0 and the unsigned
    // index is not used after it wraps.
    for (std::size_t i = teeth; i-- > 0;) {
        const double left = static_cast<double>(i) * (width + gap);
        const double top = 10.0 + static_cast<double>(i % 3);
        points.push_back({left + width, top});
        points.push_back({left, top});
        // Between teeth the outline dips to y = 0, two above the base. After the leftmost tooth
        // the closing edge drops straight to the first corner instead.
        if (i > 0) {
            points.push_back({left, 0.0});
            points.push_back({left - gap, 0.0});
        }
    }
    return Lift(points);
}

std::vector<Point3d> SpiralPolygon(std::size_t turns, std::size_t steps) {
    std::vector<P2> outer;
    std::vector<P2> inner;
    const std::size_t count = turns * steps;
    for (std::size_t i = 0; i <= count; ++i) {
        const double angle = 2.0 * kPi * static_cast<double>(i) / static_cast<double>(steps);
        // The radius grows by 1 per turn while the band is 0.6 wide, which keeps the windings
        // apart: at angle 0 the band covers 1 to 1.6, and one turn later 2 to 2.6.
        const double radius = 1.0 + angle / (2.0 * kPi);
        outer.push_back({(radius + 0.6) * std::cos(angle), (radius + 0.6) * std::sin(angle)});
        inner.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    std::vector<P2> band(outer.begin(), outer.end());
    // The inner side is appended backwards so that the outline goes out along one side and returns
    // along the other. Each side has turns * steps + 1 corners, 242 in all for 3 turns of 40.
    band.insert(band.end(), inner.rbegin(), inner.rend());
    return Lift(band);
}

std::vector<Point3d> StaircasePolygon(std::size_t steps) {
    std::vector<P2> points{{0.0, 0.0}};
    const double size = static_cast<double>(steps);
    for (std::size_t i = 1; i <= steps; ++i) {
        points.push_back({static_cast<double>(i), 0.0}); // collinear run along the bottom
    }
    for (std::size_t i = 1; i <= steps; ++i) {
        points.push_back({size, static_cast<double>(i)}); // and up the right side
    }
    // Comes down the diagonal from (steps, steps), going left and then down. For steps = 2 it adds
    // (1,2), (1,1), (0,1) and (0,0); the last repeats the first corner and is removed, leaving 4 *
    // steps = 8.
    for (std::size_t i = steps; i-- > 0;) {
        points.push_back({static_cast<double>(i), static_cast<double>(i + 1)});
        points.push_back({static_cast<double>(i), static_cast<double>(i)});
    }
    points.pop_back(); // back at the origin
    return Lift(points);
}

std::vector<CorpusPolygon> TriangulationCorpus(std::size_t largest) {
    std::vector<CorpusPolygon> corpus;
    const std::vector<Point3d> square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    corpus.push_back({"square counter-clockwise", square});
    corpus.push_back({"square clockwise", Reversed(square)});
    corpus.push_back({"square with corners on its edges",
                      {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 0.5, 0}, {1, 1, 0}, {0, 1, 0}}});
    corpus.push_back(
        {"triangle with a corner on an edge", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}}});
    corpus.push_back({"three collinear corners", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false});
    corpus.push_back({"two corners", {{0, 0, 0}, {1, 0, 0}}, false});
    corpus.push_back({"all corners equal", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, false});
    // Counted as simple although two neighbouring corners coincide: the outline still bounds the
    // unit square, with one edge of zero length.
    corpus.push_back({"repeated corner", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}});
    // The edges (0,0)-(1,1) and (1,0)-(0,1) cross at (0.5, 0.5).
    corpus.push_back({"bow tie", {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}, false});
    corpus.push_back({"square in the YZ plane", {{2, 0, 0}, {2, 1, 0}, {2, 1, 1}, {2, 0, 1}}});
    corpus.push_back({"square in the ZX plane", {{0, 3, 0}, {0, 3, 1}, {1, 3, 1}, {1, 3, 0}}});
    corpus.push_back(
        {"star in the YZ plane", IntoPlane(StarPolygon(7, 2.0, 0.8), Geom::Vector3d::kYAxis,
                                           Geom::Vector3d::kZAxis, {5, 0, 0})});
    corpus.push_back({"star in the ZX plane, clockwise",
                      Reversed(IntoPlane(StarPolygon(9, 2.0, 0.7), Geom::Vector3d::kZAxis,
                                         Geom::Vector3d::kXAxis, {0, -4, 0}))});
    // The two directions are not perpendicular, as (1, 0, 1) and (0, 1, 0.3) have the dot product
    // 0.3. The polygon is sheared as well as tilted, which creates no crossings.
    corpus.push_back({"random polygon on a tilted plane",
                      IntoPlane(RandomStarShapedPolygon(300, 7), Geom::Vector3d(1, 0, 1).normal(),
                                Geom::Vector3d(0, 1, 0.3).normal(), {1, 2, 3})});
    for (std::size_t tips : {3u, 5u, 12u, 100u, 500u}) {
        corpus.push_back({"star " + std::to_string(tips), StarPolygon(tips, 1.0, 0.4)});
    }
    corpus.push_back({"thin star", StarPolygon(200, 1.0, 0.95)});
    corpus.push_back({"crowded corners and a far spike", SpikedPolygon(600, 11)});
    corpus.push_back({"star, clockwise", Reversed(StarPolygon(50, 3.0, 1.0))});
    for (std::size_t teeth : {1u, 2u, 10u, 200u}) {
        corpus.push_back({"comb " + std::to_string(teeth), CombPolygon(teeth)});
    }
    corpus.push_back({"spiral 3x40", SpiralPolygon(3, 40)});
    corpus.push_back({"spiral 8x60", SpiralPolygon(8, 60)});
    corpus.push_back({"staircase 5", StaircasePolygon(5)});
    corpus.push_back({"staircase 60", StaircasePolygon(60)});
    corpus.push_back({"staircase 60, clockwise", Reversed(StaircasePolygon(60))});
    // The calls below take their seeds in order, so adding or removing one changes the polygons
    // after it. The untangled ones use 1 to 16.
    std::uint32_t seed = 1;
    for (std::size_t count : {5u, 10u, 40u, 150u}) {
        for (int i = 0; i < 4; ++i) {
            corpus.push_back(
                {"untangled " + std::to_string(count), RandomUntangledPolygon(count, seed++)});
        }
    }
    // Sizes double from 8 and the loop is skipped when largest is below that. The two entries
    // after it bring in largest itself, so a power of two appears again with other seeds.
    for (std::size_t count = 8; count <= largest; count *= 2) {
        corpus.push_back(
            {"star-shaped " + std::to_string(count), RandomStarShapedPolygon(count, seed++)});
        corpus.push_back(
            {"monotone " + std::to_string(count), RandomMonotonePolygon(count, seed++)});
    }
    corpus.push_back(
        {"star-shaped " + std::to_string(largest), RandomStarShapedPolygon(largest, seed++)});
    corpus.push_back({"monotone " + std::to_string(largest) + ", clockwise",
                      Reversed(RandomMonotonePolygon(largest, seed++))});
    return corpus;
}

} // namespace TAVRO::Test
