#pragma once

#include "geom/Tolerance.h"

#include <cmath>

namespace TAVRO::Geom {

/// A 4x4 transformation of space, stored by rows: a point (x, y, z) maps to the first three rows
/// applied to the column (x, y, z, 1), so the translation sits in the fourth element of the first
/// three rows. This is also the order of the 16 doubles that cross the service interfaces.
struct Matrix3d {
    double entry[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    /// The identity.
    constexpr Matrix3d() = default;

    static const Matrix3d kIdentity;

    /// The matrix whose rows are the 16 values in order.
    static constexpr Matrix3d fromRowMajor(const double (&values)[16]) {
        Matrix3d m;
        for (int i = 0; i < 16; ++i)
            m.entry[i / 4][i % 4] = values[i];
        return m;
    }
    /// Writes the 16 values, row after row.
    constexpr void toRowMajor(double (&values)[16]) const {
        for (int i = 0; i < 16; ++i)
            values[i] = entry[i / 4][i % 4];
    }

    /// The translation by (x, y, z).
    static constexpr Matrix3d translation(double x, double y, double z) {
        Matrix3d m;
        m.entry[0][3] = x;
        m.entry[1][3] = y;
        m.entry[2][3] = z;
        return m;
    }

    constexpr double operator()(int row, int column) const { return entry[row][column]; }
    constexpr double& operator()(int row, int column) { return entry[row][column]; }

    /// The product this x other: applying it applies other first, then this.
    constexpr Matrix3d operator*(const Matrix3d& other) const {
        Matrix3d m;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                double sum = 0.0;
                for (int k = 0; k < 4; ++k)
                    sum += entry[r][k] * other.entry[k][c];
                m.entry[r][c] = sum;
            }
        }
        return m;
    }
    Matrix3d& operator*=(const Matrix3d& other) { return *this = *this * other; }
    /// Replaces this by left x this.
    Matrix3d& preMultBy(const Matrix3d& left) { return *this = left * *this; }
    /// Replaces this by this x right.
    Matrix3d& postMultBy(const Matrix3d& right) { return *this = *this * right; }
    Matrix3d& setToIdentity() { return *this = Matrix3d(); }

    /// True when every entry differs from the other's by at most the equal-point tolerance.
    bool isEqualTo(const Matrix3d& other, const Tol& tol = Context::gTol) const {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (std::fabs(entry[r][c] - other.entry[r][c]) > tol.equalPoint())
                    return false;
        return true;
    }
};

inline constexpr Matrix3d Matrix3d::kIdentity{};

} // namespace TAVRO::Geom
