// The host's camera interpolation: exact at keys, smooth and bounded between them, clamped
// outside the key range, keys taken in time order, and a clear no for no usable key.

#include "host/reference/CameraKeyInterpolator.h"
#include "host/reference/ReferenceHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::System::CameraKey;
using TAVRO::APP::System::CameraKeyList;
using TAVRO::APP::System::CameraState;
using TAVRO::APP::System::Point3;
using TAVRO::Host::InterpolateCameraKeys;

CameraKey Key(double time, Point3 position, Point3 target = {0, 0, 0}, double fov = 1.0) {
    CameraKey key;
    key.time = time;
    key.camera.Position = position;
    key.camera.Target = target;
    key.camera.FieldOfView = fov;
    return key;
}

// Four keys along a bent line, with distinct targets and fields of view; times not evenly spaced.
CameraKeyList BentPath() {
    return {Key(0.0, {0, 0, 0}, {1, 0, 0}, 0.5), Key(2.0, {10, 0, 0}, {1, 1, 0}, 1.0),
            Key(5.0, {10, 10, 0}, {1, 2, 0}, 1.5), Key(6.0, {20, 10, 5}, {1, 3, 0}, 0.7)};
}

TEST(CameraInterpolation, AtEveryKeyTheCameraIsExactlyThatKeys) {
    CameraKeyList keys = BentPath();
    keys[1].camera.UpEnabled = true;
    keys[1].camera.Up = Point3{0, 1, 0};
    for (const CameraKey& key : keys) {
        CameraState out;
        ASSERT_TRUE(InterpolateCameraKeys(keys, key.time, out));
        EXPECT_EQ(out, key.camera) << "at t = " << key.time;
    }
}

TEST(CameraInterpolation, OutsideTheKeyRangeTheCameraStaysAtTheNearestEnd) {
    const CameraKeyList keys = BentPath();
    CameraState before;
    CameraState after;
    ASSERT_TRUE(InterpolateCameraKeys(keys, -100.0, before));
    ASSERT_TRUE(InterpolateCameraKeys(keys, 1e9, after));
    EXPECT_EQ(before, keys.front().camera);
    EXPECT_EQ(after, keys.back().camera);
    CameraState notANumber;
    ASSERT_TRUE(InterpolateCameraKeys(keys, std::nan(""), notANumber));
    EXPECT_EQ(notANumber, keys.front().camera);
}

TEST(CameraInterpolation, BetweenKeysThePathIsContinuousAndPassesNearTheKeys) {
    const CameraKeyList keys = BentPath();
    // Just inside each segment the camera is close to the segment's ends: no jump at a key.
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        CameraState justAfter;
        CameraState justBefore;
        ASSERT_TRUE(InterpolateCameraKeys(keys, keys[i].time + 1e-4, justAfter));
        ASSERT_TRUE(InterpolateCameraKeys(keys, keys[i + 1].time - 1e-4, justBefore));
        EXPECT_NEAR(justAfter.Position.x, keys[i].camera.Position.x, 1e-2);
        EXPECT_NEAR(justAfter.Position.y, keys[i].camera.Position.y, 1e-2);
        EXPECT_NEAR(justBefore.Position.x, keys[i + 1].camera.Position.x, 1e-2);
        EXPECT_NEAR(justBefore.Position.y, keys[i + 1].camera.Position.y, 1e-2);
        EXPECT_NEAR(justBefore.Target.y, keys[i + 1].camera.Target.y, 1e-2);
    }
    // Half-way through the middle segment the spline has left the key positions and the field
    // of view is half-way between.
    CameraState middle;
    ASSERT_TRUE(InterpolateCameraKeys(keys, 3.5, middle));
    EXPECT_NEAR(middle.Position.x, 10.0, 3.0);
    EXPECT_GT(middle.Position.y, 2.0);
    EXPECT_LT(middle.Position.y, 8.0);
    EXPECT_NEAR(middle.Target.y, 1.5, 0.3);
    EXPECT_DOUBLE_EQ(middle.FieldOfView, 1.25);
}

TEST(CameraInterpolation, KeysOnAStraightEvenlyTimedLineGiveTheLinearCamera) {
    // Catmull-Rom through evenly spaced collinear points is the straight, even motion.
    const CameraKeyList keys = {Key(0, {0, 0, 0}), Key(1, {10, 0, 0}), Key(2, {20, 0, 0}),
                                Key(3, {30, 0, 0})};
    CameraState out;
    ASSERT_TRUE(InterpolateCameraKeys(keys, 1.25, out));
    EXPECT_NEAR(out.Position.x, 12.5, 1e-4);
    EXPECT_NEAR(out.Position.y, 0.0, 1e-6);
}

TEST(CameraInterpolation, UnsortedKeysAreTakenInTimeOrder) {
    const CameraKeyList sorted = BentPath();
    const CameraKeyList shuffled = {sorted[2], sorted[0], sorted[3], sorted[1]};
    for (double t : {0.5, 2.0, 3.7, 5.5}) {
        CameraState a;
        CameraState b;
        ASSERT_TRUE(InterpolateCameraKeys(sorted, t, a));
        ASSERT_TRUE(InterpolateCameraKeys(shuffled, t, b));
        EXPECT_EQ(a, b) << "at t = " << t;
    }
}

TEST(CameraInterpolation, KeysOfEqualTimeKeepTheirOrderAndNeverDivideByZero) {
    const CameraKeyList keys = {Key(0, {0, 0, 0}), Key(4, {4, 0, 0}), Key(4, {8, 0, 0}),
                                Key(8, {12, 0, 0})};
    CameraState at;
    ASSERT_TRUE(InterpolateCameraKeys(keys, 4.0, at));
    // At the shared time the later key of the two rules, as the next segment starts there.
    EXPECT_EQ(at.Position.x, 8.0);
    CameraState between;
    ASSERT_TRUE(InterpolateCameraKeys(keys, 6.0, between));
    EXPECT_TRUE(std::isfinite(between.Position.x));
    EXPECT_GT(between.Position.x, 8.0);
    EXPECT_LT(between.Position.x, 12.0);
}

TEST(CameraInterpolation, UpDirectionBlendsOnlyWhenBothKeysHaveOne) {
    CameraKeyList keys = {Key(0, {0, 0, 0}), Key(1, {1, 0, 0})};
    keys[0].camera.UpEnabled = true;
    keys[0].camera.Up = Point3{0, 0, 1};
    keys[1].camera.UpEnabled = true;
    keys[1].camera.Up = Point3{0, 1, 0};
    CameraState out;
    ASSERT_TRUE(InterpolateCameraKeys(keys, 0.5, out));
    EXPECT_TRUE(out.UpEnabled);
    EXPECT_NEAR(out.Up.y, std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(out.Up.z, std::sqrt(0.5), 1e-9);

    keys[1].camera.UpEnabled = false;
    ASSERT_TRUE(InterpolateCameraKeys(keys, 0.5, out));
    EXPECT_FALSE(out.UpEnabled);
}

TEST(CameraInterpolation, NoUsableKeyIsAClearNo) {
    CameraState out;
    out.FieldOfView = 0.25;
    EXPECT_FALSE(InterpolateCameraKeys({}, 1.0, out));
    const CameraKeyList unusable = {Key(std::nan(""), {1, 2, 3}),
                                    Key(std::numeric_limits<double>::infinity(), {4, 5, 6})};
    EXPECT_FALSE(InterpolateCameraKeys(unusable, 1.0, out));
    EXPECT_EQ(out.FieldOfView, 0.25);

    // Keys without a finite time are left out; the others still count.
    CameraKeyList mixed = unusable;
    mixed.push_back(Key(2.0, {7, 8, 9}));
    ASSERT_TRUE(InterpolateCameraKeys(mixed, 0.0, out));
    EXPECT_EQ(out.Position.x, 7.0);
}

TEST(CameraInterpolation, HostSlotFillsOnlyTheCameraAndRefusesMissingLists) {
    TAVRO::Host::CReferenceHost host(TAVRO::Host::HostSettings{}, TAVRO::Host::HostScene{});
    const CameraKeyList keys = BentPath();
    CameraKey result;
    result.name = "kept";
    result.time = 42.0;
    ASSERT_TRUE(host.InterpolateCameraKeys(&keys, 2.0, &result));
    EXPECT_EQ(result.camera, keys[1].camera);
    EXPECT_EQ(result.name, "kept");
    EXPECT_EQ(result.time, 42.0);
    EXPECT_FALSE(host.InterpolateCameraKeys(nullptr, 2.0, &result));
    EXPECT_FALSE(host.InterpolateCameraKeys(&keys, 2.0, nullptr));
    const CameraKeyList none;
    EXPECT_FALSE(host.InterpolateCameraKeys(&none, 2.0, &result));
}

} // namespace
} // namespace TAVRO::Test
