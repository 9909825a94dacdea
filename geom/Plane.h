#pragma once

#include "geom/Point.h"
#include "geom/Vector.h"

namespace TAVRO::Geom {

/// A plane in space with its own 2D frame: an origin and two perpendicular unit axes. A point's
/// 2D coordinates on the plane are its offsets along the two axes (Point3d::convert2d).
struct Plane {
    constexpr Plane(const Point3d& origin, const Vector3d& uAxis, const Vector3d& vAxis)
        : origin_(origin), uAxis_(uAxis), vAxis_(vAxis) {}

    /// The coordinate planes through the origin; their 2D frames are (x, y), (y, z) and (z, x).
    static const Plane kXYPlane;
    static const Plane kYZPlane;
    static const Plane kZXPlane;

    constexpr const Point3d& pointOnPlane() const { return origin_; }
    constexpr const Vector3d& uAxis() const { return uAxis_; }
    constexpr const Vector3d& vAxis() const { return vAxis_; }
    /// The unit normal, first axis x second axis.
    Vector3d normal() const { return uAxis_.crossProduct(vAxis_).normal(); }

private:
    Point3d origin_;
    Vector3d uAxis_;
    Vector3d vAxis_;
};

inline constexpr Plane Plane::kXYPlane{Point3d::kOrigin, Vector3d::kXAxis, Vector3d::kYAxis};
inline constexpr Plane Plane::kYZPlane{Point3d::kOrigin, Vector3d::kYAxis, Vector3d::kZAxis};
inline constexpr Plane Plane::kZXPlane{Point3d::kOrigin, Vector3d::kZAxis, Vector3d::kXAxis};

} // namespace TAVRO::Geom
