#include "modules/plovem/PolygonOutline.h"

#include <clipper.hpp>

#include <cmath>

namespace PLOVEM {
namespace {

// Input magnitudes are scaled into 2^50 and rounded: well inside Clipper's range, and exact for
// 50 significant bits.
constexpr int kSignificantBits = 50;

// The exponent k of the grid 2^-k, or false when a coordinate is not finite.
bool ChooseGrid(const std::vector<Polygon>& polygons, int& k) {
    double largest = 0.0;
    for (const Polygon& polygon : polygons) {
        for (const Point& p : polygon.points) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                return false;
            }
            largest = std::fmax(largest, std::fmax(std::fabs(p.x), std::fabs(p.y)));
        }
    }
    k = 0;
    if (largest > 0.0) {
        int exponent = 0;
        std::frexp(largest, &exponent); // largest < 2^exponent
        k = kSignificantBits - exponent;
    }
    return true;
}

// The polygon on the grid, turned counter-clockwise: the non-zero rule over a set of polygons
// then fills their union, where opposite senses would cancel each other out in the overlap.
ClipperLib::Path ToGrid(const std::vector<Point>& points, int k) {
    ClipperLib::Path path;
    path.reserve(points.size());
    for (const Point& p : points) {
        path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(std::ldexp(p.x, k))),
                          static_cast<ClipperLib::cInt>(std::llround(std::ldexp(p.y, k))));
    }
    if (!ClipperLib::Orientation(path)) {
        ClipperLib::ReversePath(path);
    }
    return path;
}

// The ring of `node`, closed, then the rings nested in it, depth first.
void AppendRings(const ClipperLib::PolyNode& node, int k, std::vector<Point>& out) {
    if (!node.Contour.empty()) {
        for (const ClipperLib::IntPoint& p : node.Contour) {
            out.push_back({std::ldexp(static_cast<double>(p.X), -k),
                           std::ldexp(static_cast<double>(p.Y), -k)});
        }
        out.push_back(out[out.size() - node.Contour.size()]);
    }
    for (const ClipperLib::PolyNode* child : node.Childs) {
        AppendRings(*child, k, out);
    }
}

} // namespace

bool OutlineOfKeptLessSubtracted(const std::vector<Polygon>& polygons, std::vector<Point>& rings) {
    int k = 0;
    if (!ChooseGrid(polygons, k)) {
        return false;
    }
    try {
        ClipperLib::Clipper clipper;
        bool anyKept = false;
        for (const Polygon& polygon : polygons) {
            if (polygon.points.size() < 3) {
                continue;
            }
            // A path with no area is refused by Clipper and adds nothing.
            const bool added = clipper.AddPath(
                ToGrid(polygon.points, k),
                polygon.subtract ? ClipperLib::ptClip : ClipperLib::ptSubject, true);
            anyKept = anyKept || (added && !polygon.subtract);
        }
        if (!anyKept) {
            return true; // nothing to keep: the outline is empty
        }
        ClipperLib::PolyTree tree;
        if (!clipper.Execute(ClipperLib::ctDifference, tree, ClipperLib::pftNonZero,
                             ClipperLib::pftNonZero)) {
            return false;
        }
        std::vector<Point> result;
        AppendRings(tree, k, result);
        rings.insert(rings.end(), result.begin(), result.end());
        return true;
    } catch (...) {
        return false; // Clipper's own exceptions and running out of memory
    }
}

} // namespace PLOVEM
