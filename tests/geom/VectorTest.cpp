#include "geom/Vector.h"

#include <gtest/gtest.h>

using namespace TAVRO::Geom;

namespace TAVRO::Test {
namespace {

void ExpectVector(const Vector3d& expected, const Vector3d& actual) {
    EXPECT_DOUBLE_EQ(expected.x, actual.x);
    EXPECT_DOUBLE_EQ(expected.y, actual.y);
    EXPECT_DOUBLE_EQ(expected.z, actual.z);
}

TEST(Vector3dTest, CrossProductFollowsTheRightHandRule) {
    ExpectVector(Vector3d::kZAxis, Vector3d::kXAxis.crossProduct(Vector3d::kYAxis));
    ExpectVector(Vector3d::kXAxis, Vector3d::kYAxis.crossProduct(Vector3d::kZAxis));
    ExpectVector(Vector3d::kYAxis, Vector3d::kZAxis.crossProduct(Vector3d::kXAxis));
    ExpectVector(-Vector3d::kZAxis, Vector3d::kYAxis.crossProduct(Vector3d::kXAxis));
    // By hand: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6 and 1*5 - 2*4 = -3.
    ExpectVector({-3.0, 6.0, -3.0}, Vector3d(1, 2, 3).crossProduct({4, 5, 6}));
}

TEST(Vector3dTest, CrossProductOfParallelVectorsIsZero) {
    // The second vector is -2 times the first, so the terms cancel exactly. The empty braces stand
    // for the zero vector.
    ExpectVector({}, Vector3d(1, 2, 3).crossProduct({-2, -4, -6}));
}

TEST(Vector3dTest, DotProductAndLength) {
    EXPECT_DOUBLE_EQ(32.0, Vector3d(1, 2, 3).dotProduct({4, 5, 6}));
    EXPECT_DOUBLE_EQ(13.0, Vector3d(3, 4, 12).length());
    EXPECT_DOUBLE_EQ(5.0, Vector2d(3, 4).length());
}

TEST(Vector3dTest, NormalHasUnitLengthAndTheSameDirection) {
    ExpectVector({0.6, 0.0, -0.8}, Vector3d(3, 0, -4).normal());
    Vector3d v(0, 1e-9, 0); // just above the tolerance: still a direction
    // normalize() works in place and also returns the result, so both the returned value and v are
    // checked; normal() is called on a const vector below and leaves it unchanged.
    ExpectVector(Vector3d::kYAxis, v.normalize());
    ExpectVector(Vector3d::kYAxis, v);
}

// A vector without a direction under the tolerance has nothing to scale to and stays as it is:
// its sign still tells a turn from no turn.
TEST(Vector3dTest, VectorShorterThanTheToleranceComesBackUnchanged) {
    const Vector3d tiny(3e-11, 0, -4e-11); // length 5e-11, below 1e-10
    EXPECT_TRUE(tiny.isZeroLength());
    ExpectVector(tiny, tiny.normal());
    ExpectVector({}, Vector3d().normal());
    const Vector2d tiny2d = Vector2d(3e-11, 4e-11).normal();
    EXPECT_EQ(3e-11, tiny2d.x);
    EXPECT_EQ(4e-11, tiny2d.y);
}

TEST(Vector3dTest, NormalHonoursTheGivenTolerance) {
    const Tol loose(1e-3, 1e-3);
    ExpectVector({5e-4, 0, 0}, Vector3d(5e-4, 0, 0).normal(loose));
    ExpectVector(Vector3d::kXAxis, Vector3d(5e-4, 0, 0).normal());
}

// Components whose squares overflow or underflow still have a length and a direction.
TEST(Vector3dTest, LengthAndNormalAtTheEndsOfTheRange) {
    EXPECT_DOUBLE_EQ(5e200, Vector3d(3e200, 0, 4e200).length());
    EXPECT_DOUBLE_EQ(5e-200, Vector3d(0, 3e-200, -4e-200).length());
    ExpectVector({0.6, 0.0, -0.8}, Vector3d(3e300, 0, -4e300).normal());
    ExpectVector({0.0, 0.6, -0.8}, Vector3d(0, 3e-200, -4e-200).normal(Tol(0.0, 0.0)));
}

TEST(ToleranceTest, GlobalContextStartsAtOneTenBillionth) {
    EXPECT_EQ(1e-10, Context::gTol.equalPoint());
    EXPECT_EQ(1e-10, Context::gTol.equalVector());
}

} // namespace
} // namespace TAVRO::Test
