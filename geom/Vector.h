#pragma once

#include "geom/Tolerance.h"

#include <cfloat>
#include <cmath>

namespace TAVRO::Geom {

/// A direction and length in the plane.
struct Vector2d {
    double x = 0.0;
    double y = 0.0;

    constexpr Vector2d() = default;
    constexpr Vector2d(double xValue, double yValue) : x(xValue), y(yValue) {}

    constexpr Vector2d operator+(const Vector2d& v) const { return {x + v.x, y + v.y}; }
    constexpr Vector2d operator-(const Vector2d& v) const { return {x - v.x, y - v.y}; }
    constexpr Vector2d operator-() const { return {-x, -y}; }
    constexpr Vector2d operator*(double s) const { return {x * s, y * s}; }
    constexpr Vector2d operator/(double s) const { return {x / s, y / s}; }
    Vector2d& operator+=(const Vector2d& v) { return *this = *this + v; }
    Vector2d& operator-=(const Vector2d& v) { return *this = *this - v; }

    constexpr double dotProduct(const Vector2d& v) const { return x * v.x + y * v.y; }
    constexpr double lengthSqrd() const { return dotProduct(*this); }
    double length() const { return std::hypot(x, y); }

    /// True when the vector is shorter than the tolerance's equal-vector value.
    bool isZeroLength(const Tol& tol = Context::gTol) const { return length() < tol.equalVector(); }

    /// The unit vector of the same direction; a vector shorter than the tolerance's
    /// equal-vector value (isZeroLength) comes back unchanged, since it has no direction to
    /// scale to.
    Vector2d normal(const Tol& tol = Context::gTol) const {
        const double len = length();
        return len < tol.equalVector() ? *this : *this / len;
    }
};

constexpr Vector2d operator*(double s, const Vector2d& v) {
    return v * s;
}

/// A direction and length in space.
struct Vector3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr Vector3d() = default;
    constexpr Vector3d(double xValue, double yValue, double zValue)
        : x(xValue), y(yValue), z(zValue) {}
    /// The plane vector lifted into space at height z.
    constexpr explicit Vector3d(const Vector2d& v, double zValue = 0.0)
        : x(v.x), y(v.y), z(zValue) {}

    static const Vector3d kXAxis;
    static const Vector3d kYAxis;
    static const Vector3d kZAxis;

    constexpr Vector3d operator+(const Vector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr Vector3d operator-(const Vector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr Vector3d operator-() const { return {-x, -y, -z}; }
    constexpr Vector3d operator*(double s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3d operator/(double s) const { return {x / s, y / s, z / s}; }
    Vector3d& operator+=(const Vector3d& v) { return *this = *this + v; }
    Vector3d& operator-=(const Vector3d& v) { return *this = *this - v; }

    constexpr double dotProduct(const Vector3d& v) const { return x * v.x + y * v.y + z * v.z; }
    constexpr Vector3d crossProduct(const Vector3d& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    constexpr double lengthSqrd() const { return dotProduct(*this); }
    /// Also right where the squares of the components overflow or underflow.
    double length() const {
        const double squared = lengthSqrd();
        if (squared >= DBL_MIN && squared <= DBL_MAX) {
            return std::sqrt(squared);
        }
        return std::hypot(x, y, z);
    }

    /// True when the vector is shorter than the tolerance's equal-vector value.
    bool isZeroLength(const Tol& tol = Context::gTol) const { return length() < tol.equalVector(); }

    /// The unit vector of the same direction; a vector shorter than the tolerance's
    /// equal-vector value (isZeroLength) comes back unchanged, since it has no direction to
    /// scale to.
    Vector3d normal(const Tol& tol = Context::gTol) const {
        const double len = length();
        return len < tol.equalVector() ? *this : *this / len;
    }
    /// Replaces the vector by its normal().
    Vector3d& normalize(const Tol& tol = Context::gTol) { return *this = normal(tol); }
};

constexpr Vector3d operator*(double s, const Vector3d& v) {
    return v * s;
}

inline constexpr Vector3d Vector3d::kXAxis{1.0, 0.0, 0.0};
inline constexpr Vector3d Vector3d::kYAxis{0.0, 1.0, 0.0};
inline constexpr Vector3d Vector3d::kZAxis{0.0, 0.0, 1.0};

} // namespace TAVRO::Geom
