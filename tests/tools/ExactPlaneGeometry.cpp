/*
 * Judges a list of corner triples against the polygon it should fill, using integers so that no
 * result is rounded. The sign of Orientation underlies the segment, triangle and polygon tests,
 * and its value, twice an area, feeds the area sums. TriangulationFault takes the triangles one by
 * one, checking corner numbers before reading corners, then compares pairs and finally the total;
 * the first failure ends it with a message. CoverFault keeps just the corner, turning and total
 * checks.
 */
#include "tools/ExactPlaneGeometry.h"

#include <algorithm>
#include <sstream>

namespace TAVRO::Test {
namespace {

// A positive factor multiplies an orientation by its square and leaves the sign alone. A centroid
// can thus be tested as the plain sum of three corners against a shape scaled by 3, with no
// division.
GridPoint Times(const GridPoint& p, std::int64_t factor) {
    return {p.x * factor, p.y * factor};
}

// A number t = num / den with den > 0.
struct Fraction {
    Wide num;
    Wide den;
};

// Cross-multiplying keeps the order because both denominators are positive: 1/3 < 1/2 becomes 1 *
// 2 < 1 * 3.
bool Less(const Fraction& a, const Fraction& b) {
    return a.num * b.den < b.num * a.den;
}

// Whether some point of the segment a-b lies strictly inside the counter-clockwise triangle:
// along the segment each edge's orientation is affine in the parameter t in [0, 1], so the
// points inside form the interval where all three are positive.
bool SegmentMeetsOpenTriangle(const GridPoint& a, const GridPoint& b,
                              const std::array<GridPoint, 3>& t) {
    Fraction lower{0, 1};
    Fraction upper{1, 1};
    for (int k = 0; k < 3; ++k) {
        const GridPoint& e0 = t[k];
        const GridPoint& e1 = t[(k + 1) % 3];
        const Wide fa = Orientation(e0, e1, a);
        const Wide fb = Orientation(e0, e1, b);
        if (fa > 0 && fb > 0) {
            continue;
        }
        // An affine value that is positive at neither end is not positive in between, so one such
        // edge settles it. A segment running along an edge gives zero twice and stops here.
        if (fa <= 0 && fb <= 0) {
            return false;
        }
        if (fa > 0) {
            // The value at t is fa + t * (fb - fa), zero at fa / (fa - fb): 6/8 for fa = 6, fb =
            // -2. As fa > 0 >= fb, the denominator is positive, as Less needs.
            const Fraction bound{fa, fa - fb}; // positive while t is below it
            upper = Less(bound, upper) ? bound : upper;
        } else {
            const Fraction bound{-fa, fb - fa}; // positive while t is above it
            lower = Less(lower, bound) ? bound : lower;
        }
    }
    // A segment that merely touches a corner leaves an empty interval, which the strict comparison
    // rejects.
    return Less(lower, upper);
}

bool StrictlyInside(const GridPoint& p, const std::array<GridPoint, 3>& t) {
    return Orientation(t[0], t[1], p) > 0 && Orientation(t[1], t[2], p) > 0 &&
           Orientation(t[2], t[0], p) > 0;
}

// Crossing number of a ray to the right of p; p must not lie on the boundary.
bool InsidePolygon(const GridPoint& p, const std::vector<GridPoint>& polygon) {
    bool inside = false;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const GridPoint& u = polygon[i];
        const GridPoint& v = polygon[(i + 1) % polygon.size()];
        // A corner level with p counts as not above it, so a chain passing through that corner is
        // counted once, and horizontal edges are skipped.
        if ((u.y > p.y) == (v.y > p.y)) {
            continue;
        }
        const bool upward = v.y > u.y;
        // Taken upwards, an edge has p on its left when the orientation is positive, which puts
        // the crossing on the ray to the right.
        const Wide side = upward ? Orientation(u, v, p) : Orientation(v, u, p);
        if (side > 0) {
            inside = !inside;
        }
    }
    return inside;
}

// The corner numbers are used unchecked, so both callers compare them with the polygon's size
// first.
std::array<GridPoint, 3> Corners(const std::vector<GridPoint>& polygon,
                                 const std::array<std::uint32_t, 3>& triangle) {
    return {polygon[triangle[0]], polygon[triangle[1]], polygon[triangle[2]]};
}

struct Box {
    std::int64_t minX, maxX, minY, maxY;
};

Box BoxOf(const std::array<GridPoint, 3>& t) {
    return {std::min({t[0].x, t[1].x, t[2].x}), std::max({t[0].x, t[1].x, t[2].x}),
            std::min({t[0].y, t[1].y, t[2].y}), std::max({t[0].y, t[1].y, t[2].y})};
}

// Boxes that share just a border do not overlap: x ranges 0..2 and 2..4 fail at 2 < 2. Open
// triangles in such boxes cannot meet.
bool BoxesOverlap(const Box& a, const Box& b) {
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

// Whether the interiors of two counter-clockwise triangles meet: an edge of one enters the
// other, or (no edge entering) they are the same triangle.
bool InteriorsMeet(const std::array<GridPoint, 3>& a, const std::array<GridPoint, 3>& b) {
    // Both directions are needed: when one triangle lies within the other, just the inner one's
    // edges enter.
    for (int k = 0; k < 3; ++k) {
        if (SegmentMeetsOpenTriangle(a[k], a[(k + 1) % 3], b) ||
            SegmentMeetsOpenTriangle(b[k], b[(k + 1) % 3], a)) {
            return true;
        }
    }
    const GridPoint centroidTimes3{a[0].x + a[1].x + a[2].x, a[0].y + a[1].y + a[2].y};
    return StrictlyInside(centroidTimes3, {Times(b[0], 3), Times(b[1], 3), Times(b[2], 3)});
}

bool SegmentsMeet(const GridPoint& a, const GridPoint& b, const GridPoint& c, const GridPoint& d) {
    // Without three collinear corners every orientation here is non-zero.
    const bool abSeparates = (Orientation(a, b, c) > 0) != (Orientation(a, b, d) > 0);
    const bool cdSeparates = (Orientation(c, d, a) > 0) != (Orientation(c, d, b) > 0);
    return abSeparates && cdSeparates;
}

} // namespace

Wide Orientation(const GridPoint& a, const GridPoint& b, const GridPoint& c) {
    // Widening one factor first makes each product 128-bit. For (0,0), (2,0), (0,3) the result is
    // 2 * 3 - 0 * 0 = 6, twice the area 3.
    return static_cast<Wide>(b.x - a.x) * (c.y - a.y) - static_cast<Wide>(b.y - a.y) * (c.x - a.x);
}

// Shoelace sum, the modulo closing the last edge: the unit square gives 2 counter-clockwise and -2
// clockwise, an empty polygon 0.
Wide TwiceSignedArea(const std::vector<GridPoint>& polygon) {
    Wide sum = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const GridPoint& a = polygon[i];
        const GridPoint& b = polygon[(i + 1) % polygon.size()];
        sum += static_cast<Wide>(a.x) * b.y - static_cast<Wide>(b.x) * a.y;
    }
    return sum;
}

bool IsSimpleInGeneralPosition(const std::vector<GridPoint>& polygon) {
    const std::size_t n = polygon.size();
    if (n < 3) {
        return false;
    }
    // The triples are checked first because SegmentsMeet relies on non-zero orientations.
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            for (std::size_t k = j + 1; k < n; ++k) {
                if (Orientation(polygon[i], polygon[j], polygon[k]) == 0) {
                    return false; // also catches equal corners
                }
            }
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Starting at i + 2 skips the next edge, which shares corner i + 1. As i + 1 < j < n,
        // polygon[i + 1] needs no wrap.
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) {
                continue; // adjacent through the closing edge
            }
            if (SegmentsMeet(polygon[i], polygon[i + 1], polygon[j], polygon[(j + 1) % n])) {
                return false;
            }
        }
    }
    return true;
}

std::string TriangulationFault(const std::vector<GridPoint>& polygon,
                               const std::vector<std::array<std::uint32_t, 3>>& triangles) {
    std::ostringstream fault;
    const std::size_t n = polygon.size();
    std::vector<std::array<GridPoint, 3>> corners;
    std::vector<Box> boxes;
    Wide covered = 0;
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        const auto& triangle = triangles[t];
        if (triangle[0] >= n || triangle[1] >= n || triangle[2] >= n) {
            fault << "triangle " << t << " names a corner that does not exist";
            return fault.str();
        }
        corners.push_back(Corners(polygon, triangle));
        const auto& c = corners.back();
        const Wide area = Orientation(c[0], c[1], c[2]);
        if (area <= 0) {
            fault << "triangle " << t << " does not turn counter-clockwise with an area";
            return fault.str();
        }
        covered += area;
        // Once no polygon edge enters the triangle, its interior is wholly inside or wholly
        // outside the polygon, so one interior point decides which.
        for (std::size_t i = 0; i < n; ++i) {
            if (SegmentMeetsOpenTriangle(polygon[i], polygon[(i + 1) % n], c)) {
                fault << "triangle " << t << " is crossed by edge " << i;
                return fault.str();
            }
        }
        // The centroid is strictly inside a triangle that no edge enters, so it is off the
        // boundary, as InsidePolygon requires.
        const GridPoint centroidTimes3{c[0].x + c[1].x + c[2].x, c[0].y + c[1].y + c[2].y};
        std::vector<GridPoint> polygonTimes3;
        for (const GridPoint& p : polygon) {
            polygonTimes3.push_back(Times(p, 3));
        }
        if (!InsidePolygon(centroidTimes3, polygonTimes3)) {
            fault << "triangle " << t << " lies outside the polygon";
            return fault.str();
        }
        boxes.push_back(BoxOf(c));
    }
    for (std::size_t a = 0; a < corners.size(); ++a) {
        for (std::size_t b = a + 1; b < corners.size(); ++b) {
            if (BoxesOverlap(boxes[a], boxes[b]) && InteriorsMeet(corners[a], corners[b])) {
                fault << "triangles " << a << " and " << b << " overlap";
                return fault.str();
            }
        }
    }
    const Wide area = TwiceSignedArea(polygon);
    // The polygon may turn either way, hence the absolute value. With the triangles inside and
    // apart, equal sums mean that no gap is left; an empty list arrives here with 0.
    if (covered != (area < 0 ? -area : area)) {
        fault << "the triangles cover " << static_cast<double>(covered) / 2 << " of an area of "
              << static_cast<double>(area < 0 ? -area : area) / 2;
        return fault.str();
    }
    return "";
}

// Its work grows linearly because it looks at neither edges nor pairs; an overlap balanced by an
// equal gap is left to TriangulationFault.
std::string CoverFault(const std::vector<GridPoint>& polygon,
                       const std::vector<std::array<std::uint32_t, 3>>& triangles) {
    std::ostringstream fault;
    const std::size_t n = polygon.size();
    Wide covered = 0;
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        const auto& triangle = triangles[t];
        if (triangle[0] >= n || triangle[1] >= n || triangle[2] >= n) {
            fault << "triangle " << t << " names a corner that does not exist";
            return fault.str();
        }
        const auto c = Corners(polygon, triangle);
        const Wide area = Orientation(c[0], c[1], c[2]);
        if (area <= 0) {
            fault << "triangle " << t << " does not turn counter-clockwise with an area";
            return fault.str();
        }
        covered += area;
    }
    const Wide area = TwiceSignedArea(polygon);
    if (covered != (area < 0 ? -area : area)) {
        fault << "the triangles cover " << static_cast<double>(covered) / 2 << " of an area of "
              << static_cast<double>(area < 0 ? -area : area) / 2;
        return fault.str();
    }
    return "";
}

} // namespace TAVRO::Test
