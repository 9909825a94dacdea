/*
 * Checks how a 4 x 4 matrix moves points and how matrices combine. Values enter by index or
 * through fromRowMajor, pass through transformBy or operator*, and come out as points compared
 * within 1e-12 or as matrix entries. The convention under test puts the point as a column on the
 * right, so the translation stands in the last column and the right factor of a product acts
 * first.
 */
#include "geom/Matrix3d.h"
#include "geom/Point.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace TAVRO::Geom;

namespace TAVRO::Test {
namespace {

// A quarter turn about z followed by a move by (10, 20, 30), in the row order of the interfaces.
constexpr double kTurnThenMove[16] = {
    0, -1, 0, 10, //
    1, 0,  0, 20, //
    0, 0,  1, 30, //
    0, 0,  0, 1,
};

void ExpectPoint(const Point3d& expected, const Point3d& actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-12);
    EXPECT_NEAR(expected.y, actual.y, 1e-12);
    EXPECT_NEAR(expected.z, actual.z, 1e-12);
}

TEST(MatrixTransformTest, TransformByRotatesThenTranslates) {
    const Matrix3d m = Matrix3d::fromRowMajor(kTurnThenMove);
    ExpectPoint({10, 20, 30}, Point3d().transformBy(m));
    ExpectPoint({8, 21, 33}, Point3d(1, 2, 3).transformBy(m));
}

TEST(MatrixTransformTest, TransformByAGeneralRotation) {
    const double a = 0.3;
    // A new matrix is the identity, so the entries not set below keep the weight at 1.
    Matrix3d rx; // about x
    rx(1, 1) = std::cos(a);
    rx(1, 2) = -std::sin(a);
    rx(2, 1) = std::sin(a);
    rx(2, 2) = std::cos(a);
    rx(0, 3) = -1;
    ExpectPoint({-1, -3 * std::sin(a), 3 * std::cos(a)}, Point3d(0, 0, 3).transformBy(rx));
}

TEST(MatrixTransformTest, TransformByDividesByTheProjectiveWeight) {
    Matrix3d m;
    m(3, 3) = 2;
    ExpectPoint({1, 2, 3}, Point3d(2, 4, 6).transformBy(m));
}

TEST(MatrixTransformTest, RowMajorValuesRoundTrip) {
    const Matrix3d m = Matrix3d::fromRowMajor(kTurnThenMove);
    EXPECT_EQ(10, m(0, 3));
    EXPECT_EQ(-1, m(0, 1));
    double back[16];
    m.toRowMajor(back);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(kTurnThenMove[i], back[i]) << i;
}

TEST(MatrixTransformTest, ProductAppliesTheRightFactorFirst) {
    const Matrix3d turnThenMove = Matrix3d::fromRowMajor(kTurnThenMove);
    const Matrix3d move = Matrix3d::translation(1, 0, 0);
    const Point3d p(1, 2, 3);

    Point3d stepwise = p;
    // (1, 2, 3) moves to (2, 2, 3), then goes to (-2 + 10, 2 + 20, 3 + 30). transformBy changes
    // the point in place, hence the copies of p.
    stepwise.transformBy(move).transformBy(turnThenMove);
    Point3d combined = p;
    combined.transformBy(turnThenMove * move);
    ExpectPoint(stepwise, combined);
    ExpectPoint({8, 22, 33}, combined);

    // The other order moves after turning.
    ExpectPoint({9, 21, 33}, Point3d(p).transformBy(move * turnThenMove));
    EXPECT_FALSE((move * turnThenMove).isEqualTo(turnThenMove * move));
}

TEST(MatrixTransformTest, ProductMatchesHandComputedEntries) {
    const double a[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const double b[16] = {2, 0, 0, 1, 0, 3, 0, 0, 0, 0, 4, 0, 1, 0, 0, 1};
    // Entry (0, 0) is 1 * 2 + 4 * 1 = 6. The bottom row of a is not 0, 0, 0, 1, so a product that
    // assumed affine factors would fail.
    const double ab[16] = {6, 6, 12, 5, 18, 18, 28, 13, 30, 30, 44, 21, 42, 42, 60, 29};
    EXPECT_TRUE((Matrix3d::fromRowMajor(a) * Matrix3d::fromRowMajor(b))
                    .isEqualTo(Matrix3d::fromRowMajor(ab)));
    EXPECT_TRUE(
        (Matrix3d::fromRowMajor(a) * Matrix3d::kIdentity).isEqualTo(Matrix3d::fromRowMajor(a)));
}

} // namespace
} // namespace TAVRO::Test
