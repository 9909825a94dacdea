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
                             const Geom::Point2d& p2, double cross, double equalVector,
                             double span) {
    const double base = std::max(std::fabs(equalVector), kSmallestSlack) * (1.0 + 1e-6);
    const Geom::Point2d* corners[3][2] = {{&p0, &p1}, {&p1, &p2}, {&p2, &p0}};
    double longest = 0.0;
    for (int i = 0; i < 3; ++i) {
        const Geom::Point2d& e0 = *corners[i][0];
        const Geom::Point2d& e1 = *corners[i][1];
        const double length = Length1(e0, e1);
        longest = std::max(longest, length);
        edges_[i] = {e1.x - e0.x, e1.y - e0.y, e1.x, e1.y,
                     -2.0 * (base + CrossRounding(length, span))};
    }

    bounds_ = {-kInfinity, kInfinity, -kInfinity, kInfinity};
    const double twiceArea = cross - CrossRounding(Length1(p0, p1), Length1(p1, p2));
    if (!(twiceArea > 0.0)) {
        return; // too thin to bound the area away from zero: the edges alone decide
    }
    const double s = (base + CrossRounding(longest, span)) / twiceArea;
    const double minX = std::min({p0.x, p1.x, p2.x});
    const double maxX = std::max({p0.x, p1.x, p2.x});
    const double minY = std::min({p0.y, p1.y, p2.y});
    const double maxY = std::max({p0.y, p1.y, p2.y});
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

} // namespace TAVRO::APP::System
