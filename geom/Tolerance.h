#pragma once

namespace TAVRO::Geom {

/// The two tolerances geometric comparisons use: how far apart two points may be and still be
/// the same point, and how short a vector may be and still count as having a direction.
class Tol {
public:
    /// Both tolerances start at 1e-10.
    constexpr Tol() = default;
    constexpr Tol(double equalPoint, double equalVector)
        : equalPoint_(equalPoint), equalVector_(equalVector) {}

    constexpr double equalPoint() const { return equalPoint_; }
    constexpr double equalVector() const { return equalVector_; }
    void setEqualPoint(double value) { equalPoint_ = value; }
    void setEqualVector(double value) { equalVector_ = value; }

private:
    double equalPoint_ = 1e-10;
    double equalVector_ = 1e-10;
};

/// The process-wide geometry context.
struct Context {
    /// The tolerance every operation uses when the caller gives none.
    static Tol gTol;
};

} // namespace TAVRO::Geom
