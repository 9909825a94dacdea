#include "tools/triangulation/PolygonProjection.h"

#include "geom/Plane.h"
#include "tools/triangulation/TurnDirection.h"

namespace TAVRO::APP::System {
namespace {

// True when the distance from `from` to `p` is certainly below the one whose square is
// `squared`, read from the rounded square of the distance: well below `squared`, and both far
// from underflow and overflow, no rounding of either distance can close the gap. Saves the
// exact distance (a hypot) for most corners.
bool CertainlyNearer(const Geom::Point2d& p, const Geom::Point2d& from, double squared) {
    const double dx = p.x - from.x;
    const double dy = p.y - from.y;
    const double own = dx * dx + dy * dy;
    return own < squared * (1.0 - 1e-9) && own >= 1e-290 && squared <= 1e290;
}

} // namespace

int PlaneOrientation(const std::vector<Geom::Point2d>& corners) {
    const std::size_t count = corners.size();
    if (count < 3) {
        return 0;
    }
    std::size_t farthest = 0;
    double farthestDistance = 0.0;
    double farthestSquared = 0.0;
    for (std::size_t i = 1; i < count; ++i) {
        if (CertainlyNearer(corners[i], corners[0], farthestSquared)) {
            continue;
        }
        const double distance = corners[i].distanceTo(corners[0]);
        if (distance > farthestDistance) {
            farthest = i;
            farthestDistance = distance;
            farthestSquared = distance * distance;
        }
    }
    if (farthest == 0) {
        return 0;
    }
    const Geom::Point2d& previous = corners[(farthest + count - 1) % count];
    const Geom::Point2d& next = corners[(farthest + 1) % count];
    const double z = NormalisedTurnZ(TurnCross(previous, corners[farthest], next),
                                     Geom::Context::gTol.equalVector());
    if (z > 0.0) {
        return 1;
    }
    if (z < 0.0) {
        return -1;
    }
    return 0; // no turn, or not a number
}

bool ProjectOnOrientedPlane(const std::vector<Geom::Point3d>& corners,
                            PolygonProjection& projection) {
    for (const Geom::Plane* plane :
         {&Geom::Plane::kXYPlane, &Geom::Plane::kYZPlane, &Geom::Plane::kZXPlane}) {
        projection.corners.clear();
        projection.corners.reserve(corners.size());
        for (const Geom::Point3d& corner : corners) {
            projection.corners.push_back(corner.convert2d(*plane));
        }
        const int orientation = PlaneOrientation(projection.corners);
        if (orientation != 0) {
            projection.reversed = orientation < 0;
            return true;
        }
    }
    return false;
}

} // namespace TAVRO::APP::System
