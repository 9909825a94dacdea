// The scene operations that go to the host: origin, fitting, rays, bounds and plain forwards.
#include "project/HostedTest.h"

#include "project/SceneImp.h"
#include "services/SingleInstance.h"

#include <TAVRO/APP/DrawRecords3D.h>

#include <OgreAxisAlignedBox.h>
#include <OgreRay.h>

#include <vector>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::SingleInstance;
using TAVRO::APP::System::CSceneImp;
using TAVRO::APP::System::MeshVertex;
using TAVRO::APP::System::Point3;
using testing::_;
using testing::DoAll;
using testing::Invoke;
using testing::Return;
using testing::SaveArg;
using testing::SetArgPointee;
using testing::SetArgReferee;

// Values that single precision holds exactly, so a narrowing is visible as a change.
constexpr float kOriginX = 1234.5f;
// Both this and the 3.0e6 below survive the trip to float and back: -0.125 is -1/8, and 3.0e6 is a
// whole number below 2^24 = 16777216.
constexpr float kOriginY = -0.125f;
constexpr float kOriginZ = 3.0e6f;

// Compares doubles for exact equality, without a tolerance, so one unintended rounding through
// float fails the test. The checks are non-fatal, so one call reports each coordinate that is off.
void ExpectPoint(const Point3& p, double x, double y, double z) {
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.z, z);
}

// Each test drives the program-wide scene instance and sees its effect through the mock host, so
// what counts is which host calls arrive, with which arguments, and what becomes of the answers.
class SceneHostTest : public HostedTest {
protected:
    CSceneImp& scene() { return *SingleInstance<CSceneImp>::Get(); }
};

TEST_F(SceneHostTest, SceneOriginIsZeroWithoutOriginAndTheHostsFloatsWidenedWithOne) {
    // While the host reports no origin, the scene has to answer zero by itself and must not ask
    // for the floats.
    EXPECT_CALL(host, GetSceneOriginFloats(_, _, _)).Times(0);
    ExpectPoint(scene().GetSceneOrigin(), 0.0, 0.0, 0.0);
    EXPECT_FALSE(scene().HasSceneOrigin());
    // Settles the ban on GetSceneOriginFloats here and lifts it, so the second half can expect a
    // call. Defaults set with ON_CALL stay in force.
    testing::Mock::VerifyAndClearExpectations(&host);

    ON_CALL(host, HasSceneOrigin()).WillByDefault(Return(true));
    // WillOnce without Times means exactly one call: GetSceneOrigin uses it up, so the
    // HasSceneOrigin check further down must not fetch the floats again.
    EXPECT_CALL(host, GetSceneOriginFloats(_, _, _))
        .WillOnce(DoAll(SetArgPointee<0>(kOriginX), SetArgPointee<1>(kOriginY),
                        SetArgPointee<2>(kOriginZ), Return(true)));
    ExpectPoint(scene().GetSceneOrigin(), 1234.5, -0.125, 3.0e6);
    EXPECT_TRUE(scene().HasSceneOrigin());
}

TEST_F(SceneHostTest, FitOriginToPointHandsTheHostOneVertexWhileThereIsNoOrigin) {
    // SaveArg copies the vector into this one, so it can be examined after the scene's call has
    // returned.
    std::vector<MeshVertex> handed;
    // The host's answer does not matter.
    EXPECT_CALL(host, FitOriginToPoints(_)).WillOnce(DoAll(SaveArg<0>(&handed), Return(false)));
    // The z value tells double from float: near 1.0e9 neighbouring floats are 64 apart, so a pass
    // through float would drop the 0.5 and give 1000000000.
    const Point3 point{100.25, -7.5, 1.0e9 + 0.5};

    // True although the host answered false: the result says that the point was handed over. The
    // assertions stop the test before handed[0] is read from an empty vector.
    ASSERT_TRUE(scene().FitOriginToPoint(&point));
    ASSERT_EQ(handed.size(), 1u);
    const MeshVertex& v = handed[0];
    EXPECT_EQ(v.x, point.x);
    EXPECT_EQ(v.y, point.y);
    EXPECT_EQ(v.z, point.z) << "the point keeps its double precision";
    // The remaining fields do not depend on the point: nz is 1, the others are 0.
    EXPECT_EQ(v.nx, 0.0);
    EXPECT_EQ(v.ny, 0.0);
    EXPECT_EQ(v.nz, 1.0);
    EXPECT_EQ(v.u, 0.0);
    EXPECT_EQ(v.v, 0.0);
}

// The point is valid here, so the existing origin is the only reason to refuse, and the host must
// not be asked to fit again.
TEST_F(SceneHostTest, FitOriginToPointFailsAndDoesNothingOnceTheHostHasAnOrigin) {
    ON_CALL(host, HasSceneOrigin()).WillByDefault(Return(true));
    EXPECT_CALL(host, FitOriginToPoints(_)).Times(0);
    const Point3 point{1.0, 2.0, 3.0};
    EXPECT_FALSE(scene().FitOriginToPoint(&point));
}

// One ray method and the mode it must pass to the host. The two methods share a signature, so a
// single member pointer type covers both and each ray test is written once.
struct RayCase {
    const char* name;
    bool (CSceneImp::*cast)(const Point3*, const Point3*, int32_t, Point3*, int32_t);
    int32_t mode;
};

// Takes the parameter through WithParamInterface because the fixture already descends from
// testing::Test; TestWithParam would bring in that base a second time.
class SceneRayTest : public SceneHostTest, public testing::WithParamInterface<RayCase> {};

TEST_P(SceneRayTest, RayGoesToTheHostInSinglePrecisionAndTheHitComesBackWidened) {
    const RayCase& c = GetParam();
    Ogre::Ray handed;
    // The scene takes (origin, direction, 7, hit, -9) and the host gets (7, ray, hit, -9, mode).
    // The two integers differ, so swapping them would leave this expectation unmet.
    EXPECT_CALL(host, RayQuery(7, _, _, -9, c.mode))
        .WillOnce(Invoke([&](int32_t, const Ogre::Ray& ray, Ogre::Vector3& hit, int32_t, int32_t) {
            // Copied, since the reference is only sure to be valid during the call.
            handed = ray;
            hit = Ogre::Vector3(0.1f, -2.5f, 65536.0f);
            return true;
        }));
    // 1.0 / 3.0 has no exact float, so the comparison with 1.0f / 3.0f below shows that the origin
    // was rounded to single precision.
    const Point3 origin{1.0 / 3.0, 2.0, -4.0};
    // Length 2 on purpose: the host must receive (0, 0, -2), so the scene may not normalise the
    // direction.
    const Point3 direction{0.0, 0.0, -2.0};
    Point3 hit{9.0, 9.0, 9.0};

    // The inner parentheses are required, because a call binds tighter than the .* operator.
    ASSERT_TRUE((scene().*c.cast)(&origin, &direction, 7, &hit, -9));
    EXPECT_EQ(handed.getOrigin(), Ogre::Vector3(1.0f / 3.0f, 2.0f, -4.0f));
    EXPECT_EQ(handed.getDirection(), Ogre::Vector3(0.0f, 0.0f, -2.0f));
    // 0.1f widened is about 0.1000000015, not the double 0.1, so the expected value has to be
    // widened from the float as well.
    ExpectPoint(hit, static_cast<double>(0.1f), -2.5, 65536.0);
}

TEST_P(SceneRayTest, MissedRayLeavesTheHitUntouched) {
    const RayCase& c = GetParam();
    EXPECT_CALL(host, RayQuery(_, _, _, _, c.mode)).WillOnce(Return(false));
    const Point3 origin{0.0, 0.0, 0.0};
    const Point3 direction{1.0, 0.0, 0.0};
    // Three different values, so that clearing, overwriting or swapping coordinates on a miss
    // would show.
    Point3 hit{9.0, 8.0, 7.0};

    EXPECT_FALSE((scene().*c.cast)(&origin, &direction, 0, &hit, 0));
    ExpectPoint(hit, 9.0, 8.0, 7.0);
}

INSTANTIATE_TEST_SUITE_P(BothModes, SceneRayTest,
                         testing::Values(RayCase{"IntersectRay", &CSceneImp::IntersectRay, 1},
                                         RayCase{"IntersectRayB", &CSceneImp::IntersectRayB, 0}),
                         [](const testing::TestParamInfo<RayCase>& info) {
                             // Becomes the suffix of the test name, so it must be unique in the
                             // suite and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST_F(SceneHostTest, BoundsAreTheHostsBoxCornersOrNothingWhenTheHostKnowsNoItem) {
    const Ogre::AxisAlignedBox box(Ogre::Vector3(-1.5f, 0.25f, -8.0f),
                                   Ogre::Vector3(2.0f, 4.75f, 1.0e5f));
    ON_CALL(host, GetNamedBounds("Known", _))
        .WillByDefault(DoAll(SetArgReferee<1>(box), Return(true)));
    ON_CALL(host, GetNamedBounds("Unknown", _)).WillByDefault(Return(false));
    Point3 min{5.0, 5.0, 5.0};
    Point3 max{6.0, 6.0, 6.0};

    // The failing lookup runs first, while min and max still hold their start values, so a write
    // on failure would be seen.
    EXPECT_FALSE(scene().GetBoundsByName("Unknown", &min, &max));
    ExpectPoint(min, 5.0, 5.0, 5.0);
    ExpectPoint(max, 6.0, 6.0, 6.0);

    ASSERT_TRUE(scene().GetBoundsByName("Known", &min, &max));
    ExpectPoint(min, -1.5, 0.25, -8.0);
    ExpectPoint(max, 2.0, 4.75, 1.0e5);
}

TEST_F(SceneHostTest, PlainForwardsPassArgumentsInOrderAndReturnTheHostsAnswer) {
    EXPECT_CALL(host, HostSceneValueA()).WillOnce(Return(-41));
    // The largest int32_t: a detour through float would round it up to 2147483648.
    EXPECT_CALL(host, HostSceneOpB(12)).WillOnce(Return(0x7FFFFFFF));
    EXPECT_CALL(host, HostSceneOpC(1, 2, 3)).WillOnce(Return(6));

    EXPECT_EQ(scene().SceneValueA(), -41);
    EXPECT_EQ(scene().SceneOpB(12), 0x7FFFFFFF);
    EXPECT_EQ(scene().SceneOpC(1, 2, 3), 6);
}

TEST_F(SceneHostTest, NullPointerArgumentsFailWithoutReachingTheHost) {
    EXPECT_CALL(host, RayQuery(_, _, _, _, _)).Times(0);
    EXPECT_CALL(host, GetNamedBounds(_, _)).Times(0);
    EXPECT_CALL(host, FitOriginToPoints(_)).Times(0);
    // Each call below has one null pointer and is otherwise complete, so that null alone causes
    // the failure. The bans above prove that the check comes before the host is used.
    Point3 p;
    EXPECT_FALSE(scene().IntersectRay(nullptr, &p, 0, &p, 0));
    EXPECT_FALSE(scene().IntersectRay(&p, nullptr, 0, &p, 0));
    EXPECT_FALSE(scene().IntersectRayB(&p, &p, 0, nullptr, 0));
    EXPECT_FALSE(scene().GetBoundsByName("x", nullptr, &p));
    EXPECT_FALSE(scene().GetBoundsByName("x", &p, nullptr));
    EXPECT_FALSE(scene().FitOriginToPoint(nullptr));
}

TEST(SceneWithoutHost, EveryHostOperationReturnsItsFailureValue) {
    // A plain TEST has no fixture to bind services, so the null host is bound by hand; the next
    // line stops the test if a host is still current.
    BindForScene::Bind(nullptr);
    ASSERT_EQ(TAVRO::APP::Services::CurrentHost(), nullptr);
    CSceneImp& scene = *SingleInstance<CSceneImp>::Get();
    Point3 p{1.0, 2.0, 3.0};
    Point3 q = p;

    ExpectPoint(scene.GetSceneOrigin(), 0.0, 0.0, 0.0);
    EXPECT_EQ(scene.SceneValueA(), 0);
    EXPECT_EQ(scene.SceneOpB(1), 0);
    EXPECT_EQ(scene.SceneOpC(1, 2, 3), 0);
    EXPECT_FALSE(scene.HasSceneOrigin());
    EXPECT_FALSE(scene.FitOriginToPoint(&p));
    EXPECT_FALSE(scene.IntersectRay(&p, &p, 0, &q, 0));
    EXPECT_FALSE(scene.IntersectRayB(&p, &p, 0, &q, 0));
    EXPECT_FALSE(scene.GetBoundsByName("x", &p, &q));
    EXPECT_FALSE(scene.ApplyFactorByName("", 1.0));
    EXPECT_FALSE(scene.SetVisibleByName("", true, true));
    EXPECT_FALSE(scene.ShowBoundingBoxByName("", true));
    // q was the hit of both rays and the max of the bounds query, so its unchanged value shows
    // that none of the three wrote to it.
    ExpectPoint(q, 1.0, 2.0, 3.0);
}

} // namespace
} // namespace TAVRO::Test
