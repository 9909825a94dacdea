#include "tools/triangulation/TriangleReach.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace TAVRO::APP::System {
namespace {

constexpr double kUnitRoundoff = 0x1p-53;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// A floor under the tolerance, so that the slack never vanishes.
constexpr double kSmallestSlack = 1e-150;
// A scale factor above slack / area for the triangles that ear clipping meets most; taking it
// instead of the quotient spares a division that every search would wait for.
constexpr double kSmallScale = 0x1p-20;

// Bounds the rounding of TurnCross(e0, e1, q) for |q - e1| components within `span`: the
// differences, the two products and their difference each round once, together within
// 5 units of the products' size; 8 leaves room.
double CrossRounding(double edgeLength1, double span) {
    return 8.0 * kUnitRoundoff * edgeLength1 * span;
}

double Length1(const Geom::Point2d& a, const Geom::Point2d& b) {
    return std::fabs(b.x - a.x) + std::fabs(b.y - a.y);
}

} // namespace

TriangleReach::TriangleReach(const Geom::Point2d& p0, const Geom::Point2d& p1,
                             const Geom::Point2d& p2, double cross, double equalVector, double span)
    : p0_(p0), p1_(p1), p2_(p2),
      base_(std::max(std::fabs(equalVector), kSmallestSlack) * (1.0 + 1e-6)), span_(span) {
    const double base = base_;
    const double length01 = Length1(p0, p1);
    const double length12 = Length1(p1, p2);
    const double length20 = Length1(p2, p0);
    const double longest = std::max(length01, std::max(length12, length20));

    bounds_ = {-kInfinity, kInfinity, -kInfinity, kInfinity};
    const double twiceArea = cross - CrossRounding(length01, length12);
    if (!(twiceArea > 0.0)) {
        return; // too thin to bound the area away from zero: the edges alone decide
    }
    const double slack = base + CrossRounding(longest, span);
    const double s = slack <= kSmallScale * twiceArea ? kSmallScale : slack / twiceArea;
    const double minX = std::min(p0.x, std::min(p1.x, p2.x));
    const double maxX = std::max(p0.x, std::max(p1.x, p2.x));
    const double minY = std::min(p0.y, std::min(p1.y, p2.y));
    const double maxY = std::max(p0.y, std::max(p1.y, p2.y));
    const double u = kUnitRoundoff;
    const double growX = 3.0 * s * (maxX - minX) * (1.0 + 1e-6) +
                         4.0 * u * (std::fabs(minX) + std::fabs(maxX)) + DBL_MIN;
    const double growY = 3.0 * s * (maxY - minY) * (1.0 + 1e-6) +
                         4.0 * u * (std::fabs(minY) + std::fabs(maxY)) + DBL_MIN;
    const CornerBox grown{minX - growX, maxX + growX, minY - growY, maxY + growY};
    if (std::isfinite(grown.minX) && std::isfinite(grown.maxX) && std::isfinite(grown.minY) &&
        std::isfinite(grown.maxY)) {
        bounds_ = grown;
    }
}

void TriangleReach::SetEdges() const {
    edges_[0] = EdgeOf(p0_, p1_, -2.0 * (base_ + CrossRounding(Length1(p0_, p1_), span_)));
    edges_[1] = EdgeOf(p1_, p2_, -2.0 * (base_ + CrossRounding(Length1(p1_, p2_), span_)));
    edges_[2] = EdgeOf(p2_, p0_, -2.0 * (base_ + CrossRounding(Length1(p2_, p0_), span_)));
    edgesSet_ = true;
}

} // namespace TAVRO::APP::System
