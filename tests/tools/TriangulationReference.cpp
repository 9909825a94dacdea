/*
 * Triangulates a polygon in space by clipping ears in the slow, direct way, to give tests a result
 * to compare with. The corners are projected on the XY, YZ or ZX plane, whichever first shows a
 * winding, and listed counter-clockwise. A walk round that list cuts one corner at a time until
 * two are left, or gives up when it stops making progress. The triples hold indices into the
 * caller's corners, so projected coordinates never reach the output.
 */
#include "tools/TriangulationReference.h"

#include "geom/Plane.h"

#include <algorithm>
#include <cmath>

namespace TAVRO::Test {
namespace {

using Geom::Point2d;
using Geom::Vector3d;

double NormalisedCrossZ(const Point2d& a, const Point2d& b, const Point2d& c) {
    const Vector3d first(b - a);
    const Vector3d second(c - b);
    return first.crossProduct(second).normal().z;
}

// +1, -1, or 0 for undefined.
int Orientation(const std::vector<Point2d>& corners) {
    if (corners.size() < 3) {
        return 0;
    }
    // The corner farthest from corner 0 lies on the convex hull, so for a simple polygon its turn
    // has the sign of the whole winding. In the square (0,0), (1,0), (1,1), (0,1) that is corner
    // 2, which gives +1.
    std::size_t farthest = 0;
    double best = corners[0].distanceTo(corners[0]);
    for (std::size_t i = 1; i < corners.size(); ++i) {
        if (corners[i].distanceTo(corners[0]) > best) {
            best = corners[i].distanceTo(corners[0]);
            farthest = i;
        }
    }
    if (farthest == 0) {
        return 0;
    }
    const std::size_t n = corners.size();
    const double z = NormalisedCrossZ(corners[(farthest + n - 1) % n], corners[farthest],
                                      corners[(farthest + 1) % n]);
    if (z > 0) {
        return 1;
    }
    if (z < 0) {
        return -1;
    }
    return 0;
}

bool Outside(const Point2d& p0, const Point2d& p1, const Point2d& p2, const Point2d& q) {
    const Point2d* edges[3][2] = {{&p0, &p1}, {&p1, &p2}, {&p2, &p0}};
    for (const auto& edge : edges) {
        const double z = NormalisedCrossZ(*edge[0], *edge[1], q);
        // Within the tolerance q counts as on the edge, which alone does not put it outside, so a
        // corner that touches the triangle still blocks the ear.
        if (std::fabs(z) <= Geom::Context::gTol.equalPoint()) {
            continue;
        }
        if (!(z > 0)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool ReferenceTriangulate(const std::vector<Geom::Point3d>& corners,
                          std::vector<std::array<std::uint32_t, 3>>& triples) {
    triples.clear();
    std::vector<Point2d> points;
    int orientation = 0;
    for (const Geom::Plane* plane :
         {&Geom::Plane::kXYPlane, &Geom::Plane::kYZPlane, &Geom::Plane::kZXPlane}) {
        points.clear();
        for (const Geom::Point3d& corner : corners) {
            points.push_back(corner.convert2d(*plane));
        }
        orientation = Orientation(points);
        if (orientation != 0) {
            break;
        }
    }
    if (orientation == 0) {
        return false;
    }

    std::vector<std::uint32_t> list;
    for (std::uint32_t i = 0; i < points.size(); ++i) {
        list.push_back(i);
    }
    // From here on a positive turn means a convex corner, whichever way the input winds.
    if (orientation < 0) {
        std::reverse(list.begin(), list.end());
    }

    std::uint64_t a = 0;
    std::size_t noProgress = 0;
    while (list.size() >= 3) {
        const std::size_t n = list.size();
        const std::size_t middle = (a + 1) % n;
        const std::uint32_t i0 = list[a % n];
        const std::uint32_t i1 = list[middle];
        const std::uint32_t i2 = list[(a + 2) % n];
        const double z = NormalisedCrossZ(points[i0], points[i1], points[i2]);
        // A straight or repeated corner is dropped without a triangle.
        if (std::fabs(z) <= 0) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(middle));
            noProgress = 0;
        } else if (z > 0) {
            bool ear = true;
            for (std::uint32_t q : list) {
                if (q == i0 || q == i1 || q == i2) {
                    continue;
                }
                if (!Outside(points[i0], points[i1], points[i2], points[q])) {
                    ear = false;
                    break;
                }
            }
            if (ear) {
                triples.push_back({i0, i1, i2});
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(middle));
                noProgress = 0;
            }
        }
        // Each cut resets the count, so only a walk of about two fruitless rounds ends here: with
        // four corners left, when the count reaches 9.
        if (noProgress > 2 * list.size()) {
            triples.clear();
            return false;
        }
        ++noProgress;
        ++a;
    }
    return true;
}

} // namespace TAVRO::Test
