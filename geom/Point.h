#pragma once

#include "geom/Tolerance.h"
#include "geom/Vector.h"

namespace TAVRO::Geom {

struct Plane;
struct Matrix3d;

/// A position in the plane.
struct Point2d {
    double x = 0.0;
    double y = 0.0;

    constexpr Point2d() = default;
    constexpr Point2d(double xValue, double yValue) : x(xValue), y(yValue) {}

    constexpr Vector2d operator-(const Point2d& p) const { return {x - p.x, y - p.y}; }
    constexpr Point2d operator+(const Vector2d& v) const { return {x + v.x, y + v.y}; }
    constexpr Point2d operator-(const Vector2d& v) const { return {x - v.x, y - v.y}; }

    constexpr Vector2d asVector() const { return {x, y}; }
    double distanceTo(const Point2d& p) const { return (*this - p).length(); }
    /// True when the two points are closer than the tolerance's equal-point value.
    bool isEqualTo(const Point2d& p, const Tol& tol = Context::gTol) const {
        return distanceTo(p) < tol.equalPoint();
    }
};

/// A position in space.
struct Point3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr Point3d() = default;
    constexpr Point3d(double xValue, double yValue, double zValue)
        : x(xValue), y(yValue), z(zValue) {}

    static const Point3d kOrigin;

    constexpr Vector3d operator-(const Point3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
    constexpr Point3d operator+(const Vector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr Point3d operator-(const Vector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }

    constexpr Vector3d asVector() const { return {x, y, z}; }
    double distanceTo(const Point3d& p) const { return (*this - p).length(); }
    /// True when the two points are closer than the tolerance's equal-point value.
    bool isEqualTo(const Point3d& p, const Tol& tol = Context::gTol) const {
        return distanceTo(p) < tol.equalPoint();
    }

    /// The point's coordinates in the plane's own 2D frame: its offset from the plane's origin
    /// measured along the plane's first and second axes. On Plane::kXYPlane that is (x, y), on
    /// kYZPlane (y, z), on kZXPlane (z, x).
    Point2d convert2d(const Plane& plane) const;

    /// Replaces the point by its image under the matrix: the matrix times the column
    /// (x, y, z, 1). When the fourth row makes a weight other than 0 or 1, the result is divided
    /// by it; a weight of 0 (a point sent to infinity) leaves the undivided coordinates.
    Point3d& transformBy(const Matrix3d& matrix);
};

inline constexpr Point3d Point3d::kOrigin{};

} // namespace TAVRO::Geom
