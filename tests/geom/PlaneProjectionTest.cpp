/*
 * Checks how convert2d turns a 3D point into coordinates on a plane. The offset from the plane's
 * origin is measured along its two axes, and the distance off the plane is dropped. Axis order
 * matters: it fixes both the order of the 2D result and the side the normal points to.
 */
#include "geom/Plane.h"
#include "geom/Point.h"

#include <gtest/gtest.h>

using namespace TAVRO::Geom;

namespace TAVRO::Test {
namespace {

struct ProjectionCase {
    const char* name;
    const Plane* plane;
    Point2d expected;
};

TEST(PlaneProjectionTest, CoordinatePlanesKeepTheirTwoCoordinates) {
    const Point3d p(1.5, -2.0, 7.25);
    const ProjectionCase cases[] = {
        {"XY", &Plane::kXYPlane, {1.5, -2.0}},
        {"YZ", &Plane::kYZPlane, {-2.0, 7.25}},
        {"ZX", &Plane::kZXPlane, {7.25, 1.5}},
    };
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Point2d q = p.convert2d(*c.plane);
        EXPECT_DOUBLE_EQ(c.expected.x, q.x);
        EXPECT_DOUBLE_EQ(c.expected.y, q.y);
    }
}

TEST(PlaneProjectionTest, CoordinatePlanesAreRightHanded) {
    const Plane* planes[] = {&Plane::kXYPlane, &Plane::kYZPlane, &Plane::kZXPlane};
    // ZX takes z first because z cross x is +y; x first would give -y.
    const Vector3d normals[] = {Vector3d::kZAxis, Vector3d::kXAxis, Vector3d::kYAxis};
    for (int i = 0; i < 3; ++i) {
        const Vector3d n = planes[i]->normal();
        EXPECT_DOUBLE_EQ(normals[i].x, n.x);
        EXPECT_DOUBLE_EQ(normals[i].y, n.y);
        EXPECT_DOUBLE_EQ(normals[i].z, n.z);
    }
}

TEST(PlaneProjectionTest, OffsetPlaneMeasuresFromItsOwnOrigin) {
    const Plane raised({1, 2, 3}, Vector3d::kXAxis, Vector3d::kYAxis);
    // (4 - 1, 6 - 2) gives (3, 4); the height of 97 above the plane is lost.
    const Point2d q = Point3d(4, 6, 100).convert2d(raised);
    EXPECT_DOUBLE_EQ(3.0, q.x);
    EXPECT_DOUBLE_EQ(4.0, q.y);
}

} // namespace
} // namespace TAVRO::Test
