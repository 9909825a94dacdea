// The camera service on real OGRE cameras, with the host's camera waiting resource.
#include "project/HostedTest.h"

#include "project/CameraImp.h"
#include "services/SingleInstance.h"

#include <TAVRO/APP/StoryRecords.h>
#include <TAVRO/PLATFORM/Guid.h>
#include <TAVRO/TOOLS/CWaitingResource.h>

#include <Ogre.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <string>
#include <thread>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::SingleInstance;
using TAVRO::APP::System::CameraState;
using TAVRO::APP::System::CCameraImp;
using TAVRO::APP::System::Point3;
using TAVRO::Tools::CWaitingResource;
using testing::_;
using testing::DoAll;
using testing::Invoke;
using testing::Return;
using testing::SetArgPointee;

// Gives each test a real OGRE camera and a host whose default answers are that camera, a resource
// name and a fixed frame. These are ON_CALL defaults, which demand no call; a test adds
// EXPECT_CALL where the number of calls or a different answer matters.
class CameraServiceTest : public HostedOgreTest {
protected:
    void SetUp() override {
        HostedOgreTest::SetUp();
        // A name of this run alone: the resource excludes other processes too.
        resourceName_ =
            "scene-tests camera " + TAVRO::Platform::GuidToString(TAVRO::Platform::NewGuid());
        ON_CALL(host, GetWaitingResourceName()).WillByDefault(Return(resourceName_));
        camera_ = ogre().createCamera();
        ON_CALL(host, GetCamera()).WillByDefault(Return(camera_));
        // The nine values are position, target and up, three each. All can be held exactly by a
        // float, so tests may compare them without tolerance after widening to double. The up
        // values 99, 98 and 97 are far from any unit vector: they would show at once if GetCamera
        // passed them on instead of taking up from the camera's orientation.
        ON_CALL(host, GetCameraFrame(_, _, _, _, _, _, _, _, _))
            .WillByDefault(DoAll(SetArgPointee<0>(1.5f), SetArgPointee<1>(-2.25f),
                                 SetArgPointee<2>(1.0e6f), SetArgPointee<3>(10.0f),
                                 SetArgPointee<4>(0.125f), SetArgPointee<5>(-3.0f),
                                 SetArgPointee<6>(99.0f), SetArgPointee<7>(98.0f),
                                 SetArgPointee<8>(97.0f), Return(true)));
    }

    CCameraImp& service() { return *SingleInstance<CCameraImp>::Get(); }

    // True when another owner can take the camera resource at once: nobody holds it.
    bool ResourceIsFree() {
        // The probe lives only for this call and gives the resource back when it goes, so asking
        // does not disturb the operations that follow.
        CWaitingResource probe;
        return probe.WaitingUntilOwn(resourceName_, 0.0);
    }

    // A record whose fields differ from what the tests expect to be written. One third has no
    // exact float value, which makes the narrowing towards the host visible, and the field of view
    // is not zero, so SetCamera takes the perspective way unless a test changes it.
    static CameraState SomeState() {
        CameraState state;
        state.Position = Point3{1.0 / 3.0, 2.0, -4.0};
        state.Target = Point3{10.0, 20.0, 30.0};
        state.FieldOfView = 0.8;
        state.UpEnabled = true;
        state.Up = Point3{0.0, 0.0, 1.0};
        return state;
    }

    // The name the host reports to the service; tests own the resource under the same name to
    // block it from outside.
    std::string resourceName_;
    Ogre::Camera* camera_ = nullptr;
};

// Compares exactly, so it suits only values that pass through float unchanged.
void ExpectPoint(const Point3& p, double x, double y, double z) {
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.z, z);
}

// A bottom row of 0, 0, 0, 1 leaves w at 1, so nothing shrinks with distance. A perspective matrix
// takes w from the depth and has a non-zero entry in that row.
bool IsOrthographicMatrix(const Ogre::Matrix4& m) {
    return m[3][0] == 0 && m[3][1] == 0 && m[3][2] == 0 && m[3][3] == 1;
}

TEST_F(CameraServiceTest, GetCameraOnOrthographicCameraGivesFieldOfViewZeroAndNoUp) {
    camera_->setProjectionType(Ogre::PT_ORTHOGRAPHIC);
    // Turned a quarter round x, the camera's up points along +z.
    camera_->getParentSceneNode()->setOrientation(
        Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_X));
    // An orthographic camera has no field of view to ask for, so the zero must come from the
    // service itself.
    EXPECT_CALL(host, GetFieldOfView(_)).Times(0);
    // The record starts with up enabled and a field of view of 7, so the false and the 0 checked
    // below can only have been written by GetCamera.
    CameraState state = SomeState();
    state.FieldOfView = 7.0;

    ASSERT_TRUE(service().GetCamera(&state));
    EXPECT_EQ(state.FieldOfView, 0.0);
    EXPECT_FALSE(state.UpEnabled);
    ExpectPoint(state.Position, 1.5, -2.25, 1.0e6);
    ExpectPoint(state.Target, 10.0, 0.125, -3.0);
    EXPECT_NEAR(state.Up.x, 0.0, 1e-6);
    EXPECT_NEAR(state.Up.y, 0.0, 1e-6);
    EXPECT_NEAR(state.Up.z, 1.0, 1e-6);
}

TEST_F(CameraServiceTest, GetCameraOnPerspectiveCameraTakesTheHostsFieldOfView) {
    ASSERT_EQ(camera_->getProjectionType(), Ogre::PT_PERSPECTIVE);
    // The first call succeeds and the second fails, which serves the two GetCamera calls below in
    // that order. The value needs double precision, so the exact comparison also shows that it is
    // not narrowed to float on its way.
    EXPECT_CALL(host, GetFieldOfView(_))
        .WillOnce(DoAll(SetArgPointee<0>(0.7853981633974483), Return(true)))
        .WillOnce(Return(false));
    CameraState state;

    ASSERT_TRUE(service().GetCamera(&state));
    EXPECT_EQ(state.FieldOfView, 0.7853981633974483);
    EXPECT_FALSE(state.UpEnabled);
    EXPECT_NEAR(state.Up.y, 1.0, 1e-6) << "an unturned camera looks up along +y";

    EXPECT_FALSE(service().GetCamera(&state)) << "the host cannot give the field of view";
}

TEST_F(CameraServiceTest, SetCameraHandsTheHostTheFrameNarrowedAndUpOnlyWhenEnabled) {
    struct Case {
        const char* what;
        bool upEnabled;
        float upX, upY, upZ;
    };
    const Case cases[] = {
        {"up enabled", true, 0.0f, 0.0f, 1.0f},
        {"up disabled", false, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CameraState state = SomeState();
        state.UpEnabled = c.upEnabled;
        // The host takes floats: the position's x of 1.0 / 3.0 must arrive as 1.0f / 3.0f. In the
        // second row the record still holds an up of (0, 0, 1), yet the host must get zeros,
        // because the flag decides and not the vector.
        EXPECT_CALL(host, SetCameraFrame(1.0f / 3.0f, 2.0f, -4.0f, 10.0f, 20.0f, 30.0f, c.upX,
                                         c.upY, c.upZ))
            .WillOnce(Return(true));
        EXPECT_CALL(host, CameraChanged(camera_, 0)).WillOnce(Return(false));
        EXPECT_TRUE(service().SetCamera(&state)) << "CameraChanged's answer does not count";
        // Settles this row's expectations before the next row sets its own. The ON_CALL defaults
        // stay, so the host keeps answering with the camera and the resource name.
        testing::Mock::VerifyAndClearExpectations(&host);
    }
}

TEST_F(CameraServiceTest, FieldOfViewZeroSwitchesAPerspectiveCameraToOrthographicWithoutSync) {
    ASSERT_EQ(camera_->getProjectionType(), Ogre::PT_PERSPECTIVE);
    // Syncing belongs to the perspective way alone, while the host is told of the change in both.
    EXPECT_CALL(host, SyncPerspectiveCamera()).Times(0);
    EXPECT_CALL(host, CameraChanged(camera_, 0)).Times(1);
    CameraState state = SomeState();
    state.FieldOfView = 0.0;

    ASSERT_TRUE(service().SetCamera(&state));
    EXPECT_EQ(camera_->getProjectionType(), Ogre::PT_ORTHOGRAPHIC);
    // Looks at the matrix besides the type, to show that the switch reaches the projection OGRE
    // computes.
    EXPECT_TRUE(IsOrthographicMatrix(camera_->getProjectionMatrix()));
    EXPECT_FALSE(camera_->getFOVy() == Ogre::Radian(0.0f)) << "the field of view is not applied";
}

TEST_F(CameraServiceTest, NonZeroFieldOfViewSwitchesToPerspectiveAndSyncsTheHost) {
    // Starts orthographic so that the first SetCamera has to switch; the second then finds the
    // camera already perspective.
    camera_->setProjectionType(Ogre::PT_ORTHOGRAPHIC);
    // Remembered to show that the 1.25 in the record does not reach the OGRE camera through the
    // service, which leaves the old angle in place.
    const Ogre::Radian fovBefore = camera_->getFOVy();
    EXPECT_CALL(host, SyncPerspectiveCamera()).Times(2).WillRepeatedly(Return(true));
    EXPECT_CALL(host, CameraChanged(camera_, 0)).Times(2);
    CameraState state = SomeState();
    state.FieldOfView = 1.25;

    ASSERT_TRUE(service().SetCamera(&state));
    EXPECT_EQ(camera_->getProjectionType(), Ogre::PT_PERSPECTIVE);
    EXPECT_FALSE(IsOrthographicMatrix(camera_->getProjectionMatrix()));
    EXPECT_EQ(camera_->getFOVy(), fovBefore) << "the field of view is not applied";

    // Already perspective: no switch, but the host is synchronised all the same.
    ASSERT_TRUE(service().SetCamera(&state));
    EXPECT_EQ(camera_->getProjectionType(), Ogre::PT_PERSPECTIVE);
}

TEST_F(CameraServiceTest, FailedSyncFailsSetCameraAfterTheCameraHasMoved) {
    camera_->setProjectionType(Ogre::PT_ORTHOGRAPHIC);
    // No action is given, so the host's default answer applies. It has to be true here, since a
    // refused frame would end SetCamera before the sync.
    EXPECT_CALL(host, SetCameraFrame(_, _, _, _, _, _, _, _, _)).Times(1);
    EXPECT_CALL(host, SyncPerspectiveCamera()).WillOnce(Return(false));
    // Telling the host of the change is the last step, so a failed sync leaves it out. The frame
    // and the projection were set earlier and are not rolled back, as the perspective type below
    // shows.
    EXPECT_CALL(host, CameraChanged(_, _)).Times(0);
    const CameraState state = SomeState();

    EXPECT_FALSE(service().SetCamera(&state));
    EXPECT_EQ(camera_->getProjectionType(), Ogre::PT_PERSPECTIVE);
}

// A host that refuses the frame (a NaN position, say) has not moved the camera: the service
// reports the failure and leaves the projection and the host's change count alone.
TEST_F(CameraServiceTest, FrameRefusedByTheHostFailsSetCameraBeforeTheProjectionChanges) {
    camera_->setProjectionType(Ogre::PT_PERSPECTIVE);
    EXPECT_CALL(host, SetCameraFrame(_, _, _, _, _, _, _, _, _)).WillOnce(Return(false));
    EXPECT_CALL(host, SyncPerspectiveCamera()).Times(0);
    EXPECT_CALL(host, CameraChanged(_, _)).Times(0);
    CameraState state = SomeState();
    state.Position.x = std::nan("");
    // Zero would switch the camera to orthographic, so finding it still perspective proves that
    // SetCamera stopped at the refused frame.
    state.FieldOfView = 0.0;

    EXPECT_FALSE(service().SetCamera(&state));
    EXPECT_EQ(camera_->getProjectionType(), Ogre::PT_PERSPECTIVE);
    EXPECT_TRUE(ResourceIsFree());
}

// A frame the host could not read is no position of the camera.
TEST_F(CameraServiceTest, FrameTheHostCannotReadFailsGetCamera) {
    // On an orthographic camera GetCamera does not ask for the field of view, which leaves the
    // unreadable frame as the only reason to fail.
    camera_->setProjectionType(Ogre::PT_ORTHOGRAPHIC);
    EXPECT_CALL(host, GetCameraFrame(_, _, _, _, _, _, _, _, _)).WillOnce(Return(false));
    CameraState state = SomeState();
    EXPECT_FALSE(service().GetCamera(&state));
    EXPECT_TRUE(ResourceIsFree());
}

TEST_F(CameraServiceTest, WithoutCameraBothOperationsFailBeforeTouchingTheFrame) {
    // Replaces the default from SetUp: from here on the host has no camera to give, while the
    // resource can still be owned.
    ON_CALL(host, GetCamera()).WillByDefault(Return(nullptr));
    EXPECT_CALL(host, GetCameraFrame(_, _, _, _, _, _, _, _, _)).Times(0);
    EXPECT_CALL(host, SetCameraFrame(_, _, _, _, _, _, _, _, _)).Times(0);
    CameraState state = SomeState();
    EXPECT_FALSE(service().GetCamera(&state));
    EXPECT_FALSE(service().SetCamera(&state));
    EXPECT_FALSE(service().GetCamera(nullptr));
    EXPECT_FALSE(service().SetCamera(nullptr));
}

TEST_F(CameraServiceTest, CameraOperationsPassTheirValuesInOrderAndReturnTheHostsAnswer) {
    // The three values differ within each call, so arguments passed in another order would match
    // no expectation. Operation A is tried with both answers to show that the result is the host's
    // own.
    EXPECT_CALL(host, HostCameraOpA(1, -2, 3)).WillOnce(Return(true));
    EXPECT_CALL(host, HostCameraOpA(4, 5, 6)).WillOnce(Return(false));
    EXPECT_CALL(host, HostCameraOpB(7, 8, -9)).WillOnce(Return(true));
    EXPECT_TRUE(service().CameraOpA(1, -2, 3));
    EXPECT_FALSE(service().CameraOpA(4, 5, 6));
    EXPECT_TRUE(service().CameraOpB(7, 8, -9));
}

// The resource is owned by another object of this thread: the tools library refuses the wait
// at once (it could never end), so every operation fails without reaching the camera.
TEST_F(CameraServiceTest, ResourceHeldByAnotherOwnerFailsEveryOperationWithoutTouchingTheCamera) {
    CWaitingResource other;
    ASSERT_TRUE(other.WaitingUntilOwn(resourceName_, 0.0));
    // One request for the name from each of the four operations below: it is needed to try for the
    // resource, and nothing else may be asked of the host after that fails.
    EXPECT_CALL(host, GetWaitingResourceName()).Times(4);
    EXPECT_CALL(host, GetCamera()).Times(0);
    EXPECT_CALL(host, GetCameraFrame(_, _, _, _, _, _, _, _, _)).Times(0);
    EXPECT_CALL(host, SetCameraFrame(_, _, _, _, _, _, _, _, _)).Times(0);
    EXPECT_CALL(host, GetFieldOfView(_)).Times(0);
    EXPECT_CALL(host, SyncPerspectiveCamera()).Times(0);
    EXPECT_CALL(host, CameraChanged(_, _)).Times(0);
    EXPECT_CALL(host, HostCameraOpA(_, _, _)).Times(0);
    EXPECT_CALL(host, HostCameraOpB(_, _, _)).Times(0);
    const Ogre::Quaternion orientation = camera_->getRealOrientation();
    CameraState state = SomeState();
    CameraState toSet = SomeState();
    // If this record got through, the camera would turn orthographic, so the perspective check
    // further down can tell.
    toSet.FieldOfView = 0.0;

    EXPECT_FALSE(service().GetCamera(&state));
    EXPECT_FALSE(service().SetCamera(&toSet));
    EXPECT_FALSE(service().CameraOpA(1, 2, 3));
    EXPECT_FALSE(service().CameraOpB(1, 2, 3));

    EXPECT_TRUE(state == SomeState()) << "the out-record is left as it was";
    EXPECT_EQ(camera_->getProjectionType(), Ogre::PT_PERSPECTIVE);
    EXPECT_EQ(camera_->getRealOrientation(), orientation);
    // Has to come before the release: the SetCamera below reaches the host again, which the
    // Times(0) expectations would count as failures.
    testing::Mock::VerifyAndClearExpectations(&host);

    other.Release();
    EXPECT_TRUE(service().SetCamera(&toSet)) << "with the resource free the camera works again";
    EXPECT_EQ(camera_->getProjectionType(), Ogre::PT_ORTHOGRAPHIC);
}

// No resource can be owned under the empty name: a host that names none gets no camera work.
TEST_F(CameraServiceTest, EmptyResourceNameFailsEveryOperationWithoutReachingTheCamera) {
    // The camera is still there by default, so only the empty name can be what makes the
    // operations fail.
    ON_CALL(host, GetWaitingResourceName()).WillByDefault(Return(""));
    EXPECT_CALL(host, GetCamera()).Times(0);
    EXPECT_CALL(host, HostCameraOpA(_, _, _)).Times(0);
    EXPECT_CALL(host, HostCameraOpB(_, _, _)).Times(0);
    CameraState state = SomeState();

    EXPECT_FALSE(service().GetCamera(&state));
    EXPECT_FALSE(service().SetCamera(&state));
    EXPECT_FALSE(service().CameraOpA(1, 2, 3));
    EXPECT_FALSE(service().CameraOpB(1, 2, 3));
}

// Held by another thread, the resource makes a camera operation wait until it is given up.
TEST_F(CameraServiceTest, OperationWaitsForAnotherThreadToGiveTheResourceUp) {
    // The first promise tells this thread that the holder has tried for the resource and whether
    // it got it; the second tells the holder to finish. Together they fix the order without
    // relying on sleeps.
    std::promise<bool> held;
    std::promise<void> release;
    std::thread holder([&] {
        CWaitingResource resource;
        held.set_value(resource.WaitingUntilOwn(resourceName_, 0.0));
        // The resource stays owned while the thread waits here, and is given up when the lambda
        // ends and the local object goes.
        release.get_future().wait();
    });
    // The operation may start only after this point, or it could take the resource before the
    // holder does.
    ASSERT_TRUE(held.get_future().get());

    // Atomic because the operation's thread writes it while this thread reads it.
    std::atomic<bool> reachedHost{false};
    EXPECT_CALL(host, HostCameraOpA(4, 5, 6)).WillOnce(Invoke([&](int32_t, int32_t, int32_t) {
        reachedHost = true;
        return true;
    }));
    // The async policy forces a thread of its own. A deferred call would run only at get(), and
    // wait_for would then answer deferred instead of timeout.
    std::future<bool> op =
        std::async(std::launch::async, [&] { return service().CameraOpA(4, 5, 6); });

    // Still unfinished after 200 milliseconds, and the host not yet called: the wait comes before
    // any work on the host.
    EXPECT_EQ(op.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    EXPECT_FALSE(reachedHost);
    release.set_value();
    EXPECT_TRUE(op.get());
    EXPECT_TRUE(reachedHost);
    holder.join();
}

TEST_F(CameraServiceTest, EveryOperationGivesTheResourceUpOnReturnOnEveryPath) {
    // The camera is perspective, so GetCamera succeeds only if the host also gives a field of
    // view.
    ON_CALL(host, GetFieldOfView(_)).WillByDefault(Return(true));
    CameraState state = SomeState();

    // Each row is a function, so that it can set its own expectations directly before the call
    // they are meant for.
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"GetCamera succeeding", [&] { service().GetCamera(&state); }},
        {"SetCamera succeeding", [&] { service().SetCamera(&state); }},
        {"SetCamera with failed sync",
         [&] {
             // This row needs a field of view other than zero in the shared record, because zero
             // would skip the sync that is to fail.
             EXPECT_CALL(host, SyncPerspectiveCamera()).WillOnce(Return(false));
             EXPECT_FALSE(service().SetCamera(&state));
         }},
        {"GetCamera without camera",
         [&] {
             // The expectation outlives its row and allows one call in all. A row added after this
             // one that asks the host for its camera would fail as one call too many.
             EXPECT_CALL(host, GetCamera()).WillOnce(Return(nullptr));
             EXPECT_FALSE(service().GetCamera(&state));
         }},
        {"CameraOpA", [&] { service().CameraOpA(0, 0, 0); }},
        {"CameraOpB", [&] { service().CameraOpB(0, 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.run();
        // Checked after each row, so the trace names the path that kept the resource.
        EXPECT_TRUE(ResourceIsFree());
    }
}

TEST(CameraServiceWithoutHost, EveryOperationFails) {
    // Without the fixture nothing here sets up a host, and binding null clears one that an earlier
    // test may have left. The assertion stops the test if a host is still bound, since the checks
    // below would then prove nothing.
    BindForScene::Bind(nullptr);
    ASSERT_EQ(TAVRO::APP::Services::CurrentHost(), nullptr);
    CCameraImp& service = *SingleInstance<CCameraImp>::Get();
    CameraState state;
    EXPECT_FALSE(service.GetCamera(&state));
    EXPECT_FALSE(service.SetCamera(&state));
    EXPECT_FALSE(service.CameraOpA(1, 2, 3));
    EXPECT_FALSE(service.CameraOpB(1, 2, 3));
}

} // namespace
} // namespace TAVRO::Test
