// The host's camera and scene slots on a real OGRE scene (the test fixture's GL render system),
// alone and as the camera and scene services use them.

#include "host/HostTestSupport.h"

#include "project/CameraImp.h"
#include "project/SceneImp.h"
#include "support/OgreFixture.h"
#include "support/TestHostScene.h"

#include <OGRE/Ogre.h>

#include <gtest/gtest.h>

namespace TAVRO::Test {
namespace {

using TAVRO::Host::CReferenceHost;
using TAVRO::Host::HostScene;
using TAVRO::Host::HostSettings;

// Runs a host built on the fixture's live OGRE scene and checks its answers against the camera,
// viewport and nodes themselves. SetUp fills the scene slots and builds the host from them. Most
// tests then call the host directly, while the two service tests first register it with the app
// manager and go through the camera or scene service. The manager is handed a plain pointer while
// the fixture keeps ownership, so TearDown unregisters the host, destroys it and only then lets
// the OGRE fixture go.
class ReferenceHostScene : public TAVRO::Test::OgreTest {
protected:
    void SetUp() override {
        OgreTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the host would be built on a fixture that is not ready.
        if (HasFatalFailure()) {
            return;
        }
        scene_ = TAVRO::Test::TestHostScene(ogre());
        host_ = std::make_unique<CReferenceHost>(HostSettings{}, scene_);
    }
    void TearDown() override {
        // Unregistering comes first, since the manager would otherwise hold a pointer to a
        // destroyed host.
        TAVRO::APP::GetAppManager()->SetHost(nullptr);
        host_.reset();
        OgreTest::TearDown();
    }

    // A manual object spanning the box from `min` to `max`, on a node of that name.
    Ogre::SceneNode* AddBox(const std::string& name, const Ogre::Vector3& min,
                            const Ogre::Vector3& max) {
        // The object's name differs from the node's, so a lookup by either name can be told apart.
        Ogre::ManualObject* object = sceneManager()->createManualObject(name + "Object");
        // One triangle is enough: its three corners reach both extremes on each axis, so its
        // bounding box is exactly min to max.
        object->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_TRIANGLE_LIST);
        object->position(min);
        object->position(max.x, min.y, min.z);
        object->position(max);
        object->end();
        Ogre::SceneNode* node = sceneManager()->getRootSceneNode()->createChildSceneNode(name);
        node->attachObject(object);
        return node;
    }

    HostScene scene_;
    std::unique_ptr<CReferenceHost> host_;
};

// Compares axis by axis without stopping, so one run reports each component that is off.
void ExpectNear(const Ogre::Vector3& actual, const Ogre::Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Returns three of the nine frame values: `first` is 0 for the position, 3 for the target and 6
// for the up direction. A value above 6 would read past the array. EXPECT is used because ASSERT
// cannot return from a function with a result.
Ogre::Vector3 FrameValues(CReferenceHost& host, int first) {
    float v[9] = {};
    EXPECT_TRUE(host.GetCameraFrame(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]));
    return Ogre::Vector3(v[first], v[first + 1], v[first + 2]);
}

TEST_F(ReferenceHostScene, CameraFrameComesBackAsSetWithTheUpDirectionGiven) {
    // The view runs 100 units along +Y and the up is +X, already square to it, so the up has to
    // come back unchanged.
    ASSERT_TRUE(host_->SetCameraFrame(10, 20, 30, 10, 120, 30, 1, 0, 0));
    ExpectNear(FrameValues(*host_, 0), Ogre::Vector3(10, 20, 30), 1e-4f);
    ExpectNear(FrameValues(*host_, 3), Ogre::Vector3(10, 120, 30), 1e-3f);
    ExpectNear(FrameValues(*host_, 6), Ogre::Vector3(1, 0, 0), 1e-5f);
    ExpectNear(camera()->getDerivedPosition(), Ogre::Vector3(10, 20, 30), 1e-4f);
    ExpectNear(camera()->getDerivedDirection(), Ogre::Vector3(0, 1, 0), 1e-5f);
    ExpectNear(camera()->getRealUp(), Ogre::Vector3(1, 0, 0), 1e-5f);
}

TEST_F(ReferenceHostScene, WithoutAnUsableUpTheSceneStandsUpright) {
    // No up given: the scene's up, +Z.
    ASSERT_TRUE(host_->SetCameraFrame(0, 0, 0, 5, 0, 0, 0, 0, 0));
    ExpectNear(camera()->getRealUp(), Ogre::Vector3(0, 0, 1), 1e-5f);
    // An up along the view cannot be one: the scene's up again.
    ASSERT_TRUE(host_->SetCameraFrame(0, 0, 0, 5, 0, 0, 1, 0, 0));
    ExpectNear(camera()->getRealUp(), Ogre::Vector3(0, 0, 1), 1e-5f);
    // Looking straight down, +Z cannot be up either; the camera still gets an orientation.
    ASSERT_TRUE(host_->SetCameraFrame(0, 0, 10, 0, 0, 0, 0, 0, 0));
    // Only the direction is checked, because the choice of up is left open when the view is
    // parallel to +Z.
    ExpectNear(camera()->getDerivedDirection(), Ogre::Vector3(0, 0, -1), 1e-5f);
    EXPECT_FALSE(host_->SetCameraFrame(std::nanf(""), 0, 0, 1, 0, 0, 0, 0, 1));
    // Finite ends whose distance single precision cannot hold leave the camera as it was.
    EXPECT_FALSE(host_->SetCameraFrame(-3e38f, 0, 0, 3e38f, 0, 0, 0, 0, 1));
    // The frame from the last accepted call must survive both refused ones.
    ExpectNear(camera()->getDerivedPosition(), Ogre::Vector3(0, 0, 10), 1e-5f);
    ExpectNear(camera()->getDerivedDirection(), Ogre::Vector3(0, 0, -1), 1e-5f);
}

TEST_F(ReferenceHostScene, CameraServiceReadsBackWhatItSetThroughTheHost) {
    TAVRO::APP::GetAppManager()->SetHost(host_.get());
    TAVRO::APP::System::CCameraImp& cameras =
        *TAVRO::APP::SingleInstance<TAVRO::APP::System::CCameraImp>::Get();
    TAVRO::APP::System::CameraState wanted;
    wanted.Position = {-60, -60, 20};
    wanted.Target = {0, 0, 10};
    wanted.FieldOfView = 0.8;
    wanted.UpEnabled = true;
    wanted.Up = {0, 0, 1};
    ASSERT_TRUE(cameras.SetCamera(&wanted));
    // Position, target, angle and up travel in one SetCamera call and count as one change.
    EXPECT_EQ(host_->CameraChangeCount(), 1);

    TAVRO::APP::System::CameraState now;
    ASSERT_TRUE(cameras.GetCamera(&now));
    EXPECT_NEAR(now.Position.x, -60, 1e-4);
    EXPECT_NEAR(now.Position.z, 20, 1e-4);
    EXPECT_NEAR(now.Target.x, 0, 1e-3);
    EXPECT_NEAR(now.Target.z, 10, 1e-3);
    // Compared with the OGRE camera's own vertical angle in radians, not with the requested 0.8.
    EXPECT_NEAR(now.FieldOfView, camera()->getFOVy().valueRadians(), 1e-9);
    // The up the service reads is the camera's, square to the view and leaning to +Z.
    EXPECT_GT(now.Up.z, 0.9);
}

TEST_F(ReferenceHostScene, CameraOperationsMoveAndTurnTheView) {
    ASSERT_TRUE(host_->SetCameraFrame(0, 0, 0, 10, 0, 0, 0, 0, 1));
    // The offset follows the scene's axes and moves both ends: the target goes from (10, 0, 0) to
    // (11, 2, 3), keeping direction and distance.
    ASSERT_TRUE(host_->HostCameraOpA(1, 2, 3));
    ExpectNear(FrameValues(*host_, 0), Ogre::Vector3(1, 2, 3), 1e-5f);
    ExpectNear(FrameValues(*host_, 3), Ogre::Vector3(11, 2, 3), 1e-4f);
    // A quarter turn to the left about the scene's up: looking along +Y.
    ASSERT_TRUE(host_->HostCameraOpB(90, 0, 0));
    ExpectNear(camera()->getDerivedDirection(), Ogre::Vector3(0, 1, 0), 1e-5f);
    // The turn is about the camera's own position, so only the target swings round.
    ExpectNear(FrameValues(*host_, 0), Ogre::Vector3(1, 2, 3), 1e-5f);
}

TEST_F(ReferenceHostScene, FieldOfViewAndViewportComeFromOgre) {
    double fov = 0;
    ASSERT_TRUE(host_->GetFieldOfView(&fov));
    // The slot answers in radians: 45 degrees is about 0.7854.
    EXPECT_NEAR(fov, Ogre::Degree(45).valueRadians(), 1e-6);
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(host_->GetViewportSize(&width, &height));
    EXPECT_EQ(width, ogre().viewport()->getActualWidth());
    EXPECT_EQ(height, ogre().viewport()->getActualHeight());
    EXPECT_EQ(host_->GetMainWindow(), static_cast<void*>(ogre().window()));
}

TEST_F(ReferenceHostScene, NodesAreFoundScaledAndMeasuredByName) {
    Ogre::SceneNode* tower = AddBox("tower", Ogre::Vector3(-5, -5, 0), Ogre::Vector3(5, 5, 20));
    Ogre::SceneNode* found = nullptr;
    ASSERT_TRUE(host_->FindSceneNode("tower", found));
    EXPECT_EQ(found, tower);
    // A failed lookup clears the output, so the pointer from the earlier success cannot be
    // mistaken for a result.
    EXPECT_FALSE(host_->FindSceneNode("nothing", found));
    EXPECT_EQ(found, nullptr);

    Ogre::AxisAlignedBox bounds;
    ASSERT_TRUE(host_->GetNamedBounds("tower", bounds));
    ExpectNear(bounds.getMinimum(), Ogre::Vector3(-5, -5, 0), 1e-4f);
    ExpectNear(bounds.getMaximum(), Ogre::Vector3(5, 5, 20), 1e-4f);
    ASSERT_TRUE(host_->GetNamedBounds("towerObject", bounds)) << "an item by its own name";

    ASSERT_TRUE(host_->ApplyNodeFactor("tower", 2.0));
    // The bounds must show the new scale at once, with no frame rendered in between: the corner
    // (5, 5, 20) becomes (10, 10, 40).
    ASSERT_TRUE(host_->GetNodeBounds(tower, bounds));
    ExpectNear(bounds.getMaximum(), Ogre::Vector3(10, 10, 40), 1e-4f);
    EXPECT_FALSE(host_->ApplyNodeFactor("tower", 0.0));
    EXPECT_FALSE(host_->ApplyNodeFactor("tower", std::nan("")));
    // Single precision cannot hold these: the scale would be infinite, or zero.
    EXPECT_FALSE(host_->ApplyNodeFactor("tower", 1e39));
    EXPECT_FALSE(host_->ApplyNodeFactor("tower", 1e-50));
    // The refused factors must not have touched the scale that the first call set.
    EXPECT_EQ(tower->getScale(), Ogre::Vector3(2, 2, 2));
    EXPECT_FALSE(host_->ApplyNodeFactor("nothing", 2.0));
    EXPECT_FALSE(host_->GetNamedBounds("nothing", bounds));
    EXPECT_GE(host_->HostSceneValueA(), 2) << "the camera's node and the tower";
}

TEST_F(ReferenceHostScene, RaysHitTheNearestObjectOrInModeZeroTheGround) {
    // Both boxes straddle the line y 0, z 1 that the first ray follows, so distance alone decides
    // between them.
    AddBox("near", Ogre::Vector3(10, -1, 0), Ogre::Vector3(12, 1, 2));
    AddBox("far", Ogre::Vector3(20, -1, 0), Ogre::Vector3(22, 1, 2));
    Ogre::Vector3 hit;
    ASSERT_TRUE(
        host_->RayQuery(0, Ogre::Ray(Ogre::Vector3(0, 0, 1), Ogre::Vector3::UNIT_X), hit, 0, 1));
    // The hit is on the box's near face: at y 0, z 1 the triangle itself starts only at x 11.
    EXPECT_NEAR(hit.x, 10.0f, 1e-3f);

    // At x -30 the vertical rays miss both boxes, which leaves the ground plane z 0 as the only
    // possible answer.
    const Ogre::Ray down(Ogre::Vector3(-30, 0, 10), Ogre::Vector3(0, 0, -1));
    EXPECT_FALSE(host_->RayQuery(0, down, hit, 0, 1)) << "mode 1 knows objects only";
    ASSERT_TRUE(host_->RayQuery(0, down, hit, 0, 0));
    ExpectNear(hit, Ogre::Vector3(-30, 0, 0), 1e-4f);
    const Ogre::Ray up(Ogre::Vector3(-30, 0, 10), Ogre::Vector3(0, 0, 1));
    EXPECT_FALSE(host_->RayQuery(0, up, hit, 0, 0)) << "the ground lies behind the ray";
}

TEST_F(ReferenceHostScene, SceneServiceTakesTheOriginTheHostFits) {
    TAVRO::APP::GetAppManager()->SetHost(host_.get());
    TAVRO::APP::System::CSceneImp& scenes =
        *TAVRO::APP::SingleInstance<TAVRO::APP::System::CSceneImp>::Get();
    // The service has to start without an origin, since a fit succeeds only once.
    EXPECT_FALSE(scenes.HasSceneOrigin());
    const TAVRO::APP::System::Point3 point{500000.5, 4000000.25, 12.0};
    ASSERT_TRUE(scenes.FitOriginToPoint(&point));
    EXPECT_TRUE(scenes.HasSceneOrigin());
    // The origin is the offset from world to scene: the fitted point becomes the scene's zero.
    const TAVRO::APP::System::Point3 origin = scenes.GetSceneOrigin();
    // The tolerances leave room for single precision, whose neighbouring values lie about 0.03
    // apart near 500000 and 0.25 apart near 4000000.
    EXPECT_NEAR(origin.x, -500000.5, 0.1);
    EXPECT_NEAR(origin.y, -4000000.25, 0.5);
    EXPECT_NEAR(origin.z, -12.0, 1e-6);
    // Near the origin, converted points keep their detail.
    ExpectNear(host_->ConvertWorldPoint(500001.0, 4000000.0, 13.0), Ogre::Vector3(0.5f, -0.25f, 1),
               1e-6f);
    const TAVRO::APP::System::Point3 later{0, 0, 0};
    EXPECT_FALSE(scenes.FitOriginToPoint(&later)) << "the origin is fitted once";
}

} // namespace
} // namespace TAVRO::Test
