/*
 * Gives points their 2D coordinates on a plane and maps them through 4x4 matrices; Point.h only
 * forward-declares both types, so the bodies are here.
 */
#include "geom/Point.h"

#include "geom/Matrix3d.h"
#include "geom/Plane.h"

namespace TAVRO::Geom {

Point2d Point3d::convert2d(const Plane& plane) const {
    const Vector3d offset = *this - plane.pointOnPlane();
    return {offset.dotProduct(plane.uAxis()), offset.dotProduct(plane.vAxis())};
}

Point3d& Point3d::transformBy(const Matrix3d& matrix) {
    const double(&m)[4][4] = matrix.entry;
    // All four sums are taken before x, y or z is overwritten, because every row reads the
    // original coordinates.
    const double px = m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3];
    const double py = m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3];
    const double pz = m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3];
    const double w = m[3][0] * x + m[3][1] * y + m[3][2] * z + m[3][3];
    if (w != 0.0 && w != 1.0) {
        x = px / w;
        y = py / w;
        z = pz / w;
    } else {
        x = px;
        y = py;
        z = pz;
    }
    return *this;
}

} // namespace TAVRO::Geom
