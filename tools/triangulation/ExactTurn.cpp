#include "tools/triangulation/ExactTurn.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <cmath>

namespace TAVRO::APP::System {
namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

// The bound on the rounding of two differences per factor, two products and their difference,
// relative to the sum of the products' magnitudes: (3 + 16 u) u for the unit roundoff u.
constexpr double kTurnErrorBound = (3.0 + 16.0 * 0x1p-53) * 0x1p-53;
// Within these magnitudes the products neither underflow nor overflow, so the bound holds.
constexpr double kSmallestFiltered = 1e-280;
constexpr double kLargestFiltered = 1e300;

} // namespace

int ExactTurn(const Geom::Point2d& a, const Geom::Point2d& b, const Geom::Point2d& c) {
    const double left = (b.x - a.x) * (c.y - b.y);
    const double right = (b.y - a.y) * (c.x - b.x);
    const double turn = left - right;
    const double magnitude = std::fabs(left) + std::fabs(right);
    if (magnitude >= kSmallestFiltered && magnitude <= kLargestFiltered) {
        const double bound = kTurnErrorBound * magnitude;
        if (turn > bound) {
            return 1;
        }
        if (turn < -bound) {
            return -1;
        }
    }
    return static_cast<int>(CGAL::orientation(Kernel::Point_2(a.x, a.y), Kernel::Point_2(b.x, b.y),
                                              Kernel::Point_2(c.x, c.y)));
}

} // namespace TAVRO::APP::System
