#include "tools/triangulation/PolygonTriangulation.h"

#include "geom/Plane.h"
#include "tools/triangulation/ExactTurn.h"
#include "tools/triangulation/PolygonProjection.h"
#include "tools/triangulation/SimplePolygonCheck.h"
#include "tools/triangulation/WindingTriangulation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace TAVRO::APP::System {
namespace {

bool SamePoint(const Geom::Point2d& a, const Geom::Point2d& b) {
    return a.x == b.x && a.y == b.y;
}

// The turning sense of a simple plane polygon, decided exactly at its lowest leftmost corner,
// which turns the polygon's way: +1 counter-clockwise, -1 clockwise, 0 when it does not turn.
int ExactOrientation(const std::vector<Geom::Point2d>& corners) {
    const std::size_t count = corners.size();
    std::size_t lowest = 0;
    for (std::size_t i = 1; i < count; ++i) {
        const Geom::Point2d& p = corners[i];
        const Geom::Point2d& best = corners[lowest];
        if (p.x < best.x || (p.x == best.x && p.y < best.y)) {
            lowest = i;
        }
    }
    const Geom::Point2d& corner = corners[lowest];
    std::size_t previous = lowest;
    std::size_t next = lowest;
    for (std::size_t step = 1; step < count; ++step) {
        previous = (previous + count - 1) % count;
        if (!SamePoint(corners[previous], corner)) {
            break;
        }
    }
    for (std::size_t step = 1; step < count; ++step) {
        next = (next + 1) % count;
        if (!SamePoint(corners[next], corner)) {
            break;
        }
    }
    return ExactTurn(corners[previous], corner, corners[next]);
}

// True when b lies strictly between a and c, given that the three lie on one line.
bool StrictlyBetween(const Geom::Point2d& a, const Geom::Point2d& b, const Geom::Point2d& c) {
    if (a.x != c.x) {
        return (a.x < b.x && b.x < c.x) || (a.x > b.x && b.x > c.x);
    }
    return (a.y < b.y && b.y < c.y) || (a.y > b.y && b.y > c.y);
}

// True when the outline a, b, c folds back at b: b repeats a neighbour, or the outline turns
// back on its own line there (the tip of a spike of no width).
bool FoldsAt(const Geom::Point2d& a, const Geom::Point2d& b, const Geom::Point2d& c) {
    if (SamePoint(a, b) || SamePoint(b, c)) {
        return true;
    }
    return ExactTurn(a, b, c) == 0 && !StrictlyBetween(a, b, c);
}

// The corners of the plane outline that are left once repeated corners and the tips of folds
// are taken out, over and over, as corner numbers in order. What is taken out bounds no area.
void KeepUnfolded(const std::vector<Geom::Point2d>& points, std::vector<std::uint32_t>& kept) {
    kept.clear();
    const auto folds = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        return FoldsAt(points[a], points[b], points[c]);
    };
    for (std::uint32_t i = 0; i < points.size(); ++i) {
        if (!kept.empty() && SamePoint(points[kept.back()], points[i])) {
            continue;
        }
        kept.push_back(i);
        while (kept.size() >= 3 &&
               folds(kept[kept.size() - 3], kept[kept.size() - 2], kept.back())) {
            kept.erase(kept.end() - 2);
        }
    }
    // Then where the outline closes, at its last and its first corner.
    std::size_t first = 0;
    for (bool changed = true; changed && kept.size() - first >= 3;) {
        changed = false;
        if (folds(kept[kept.size() - 2], kept.back(), kept[first])) {
            kept.pop_back();
            changed = true;
        } else if (folds(kept.back(), kept[first], kept[first + 1])) {
            ++first;
            changed = true;
        }
    }
    kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(first));
}

// Turns positions among the kept corners into the input corners' numbers.
void NameInputCorners(const std::vector<std::uint32_t>& kept, std::vector<CornerTriple>& triples) {
    for (CornerTriple& triple : triples) {
        for (std::uint32_t& corner : triple) {
            corner = kept[corner];
        }
    }
}

// The triangulation of a polygon whose turns the tolerances cannot tell apart, such as one
// whose features are small in its own units: projected on the coordinate plane that its normal
// faces most, rid of repeated corners and spikes of no width, checked to be simple there, and
// clipped with exact turns. False for a polygon that is not simple on any coordinate plane, so
// refolded, or has a corner that is not finite.
bool TriangulateExactly(const std::vector<Geom::Point3d>& corners,
                        std::vector<CornerTriple>& triples) {
    Geom::Vector3d normal; // Newell's normal
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Geom::Point3d& a = corners[i];
        const Geom::Point3d& b = corners[(i + 1) % corners.size()];
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z)) {
            return false;
        }
        normal.x += (a.y - b.y) * (a.z + b.z);
        normal.y += (a.z - b.z) * (a.x + b.x);
        normal.z += (a.x - b.x) * (a.y + b.y);
    }
    std::array<std::pair<double, const Geom::Plane*>, 3> planes{
        {{std::fabs(normal.z), &Geom::Plane::kXYPlane},
         {std::fabs(normal.x), &Geom::Plane::kYZPlane},
         {std::fabs(normal.y), &Geom::Plane::kZXPlane}}};
    std::stable_sort(planes.begin(), planes.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    thread_local std::vector<Geom::Point2d> points;
    thread_local std::vector<std::uint32_t> kept;
    thread_local PolygonProjection projection;
    for (const auto& [facing, plane] : planes) {
        points.clear();
        for (const Geom::Point3d& corner : corners) {
            points.push_back(corner.convert2d(*plane));
        }
        KeepUnfolded(points, kept);
        projection.corners.clear();
        for (std::uint32_t corner : kept) {
            projection.corners.push_back(points[corner]);
        }
        triples.clear();
        if (!IsSimplePolygon(projection.corners)) {
            // An outline that touches itself may still wind once around its region.
            if (!TriangulateByWinding(projection.corners, triples)) {
                continue;
            }
            NameInputCorners(kept, triples);
            return true;
        }
        const int orientation = ExactOrientation(projection.corners);
        if (orientation == 0) {
            continue;
        }
        projection.reversed = orientation < 0;
        triples.clear();
        if (ClipEarsExactly(projection, triples)) {
            NameInputCorners(kept, triples);
            return true;
        }
    }
    triples.clear();
    return false;
}

} // namespace

bool TriangulateCorners(const std::vector<Geom::Point3d>& corners,
                        std::vector<CornerTriple>& triples) {
    triples.clear();
    // Kept by each thread for its next call, like the storage of the ear walk.
    thread_local PolygonProjection projection;
    if (ProjectOnOrientedPlane(corners, projection) && ClipEars(projection, triples)) {
        return true;
    }
    triples.clear();
    return TriangulateExactly(corners, triples);
}

} // namespace TAVRO::APP::System
