// Camera elements: the view seen from another camera, rendered while the layers are hidden,
// with the camera and each layer's visibility put back afterwards, also when a step fails.

#include "Draw2DFixture.h"

namespace TAVRO::Test {
namespace {

using namespace TAVRO::Test;

// Where the view camera is and looks.
struct CameraPose {
    Ogre::Vector3 position;
    Ogre::Vector3 direction;
};

CameraPose PoseOf(Ogre::Camera* camera) {
    return {camera->getDerivedPosition(), camera->getDerivedDirection()};
}

void ExpectPose(const CameraPose& expected, Ogre::Camera* camera) {
    EXPECT_TRUE(expected.position.positionEquals(camera->getDerivedPosition(), 1e-3f))
        << camera->getDerivedPosition();
    EXPECT_TRUE(
        expected.direction.directionEquals(camera->getDerivedDirection(), Ogre::Degree(0.01f)))
        << camera->getDerivedDirection();
}

class Draw2DSnapshot : public Draw2DTest {
protected:
    void SetUp() override {
        Draw2DTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(tools_->CreateLayer("Shown", true, 0));
        ASSERT_TRUE(tools_->CreateLayer("Hidden", false, 1));
        ASSERT_TRUE(tools_->HideLayer("Hidden", true));
    }
    void ExpectLayersAsBefore() {
        EXPECT_TRUE(Overlay("Shown")->isVisible());
        EXPECT_FALSE(Overlay("Hidden")->isVisible());
    }
};

TEST_F(Draw2DSnapshot, SuccessfulSnapshotPutsCameraAndLayersBack) {
    const CameraPose before = PoseOf(camera());
    GUID id{};
    const ScreenImageDesc placement = Image(0.0, 0.0, 0.5, 0.5);
    ASSERT_TRUE(tools_->CreateCameraElement(Looking(100, 0, 10, 100, 0, 0), &placement, kIdentity,
                                            &id, 1.0));
    ExpectPose(before, camera());
    ExpectLayersAsBefore();
    auto* panel = static_cast<Ogre::PanelOverlayElement*>(Element(id));
    Ogre::Real u1 = 0, v1 = 0, u2 = 0, v2 = 0;
    panel->getUV(u1, v1, u2, v2);
    EXPECT_EQ(u2, 1);
    EXPECT_EQ(v2, 1);

    ASSERT_TRUE(
        tools_->UpdateCameraElement(&id, Looking(0, 100, 10, 0, 100, 0), &placement, kIdentity));
    ExpectPose(before, camera());
    ExpectLayersAsBefore();
}

// The snapshot's render fails (the host has no viewport to render): the camera, moved for the
// snapshot, and the hidden layers come back, and the element, its textures and its material are
// gone again.
TEST_F(Draw2DSnapshot, FailedCreationPutsCameraLayersAndOgreBack) {
    const CameraPose before = PoseOf(camera());
    const ManagerState objects = ManagerState::Now();
    BindDrawHost(&HostWithoutViewport());
    GUID id{};
    const ScreenImageDesc placement = Image(0.0, 0.0, 0.5, 0.5);
    EXPECT_FALSE(tools_->CreateCameraElement(Looking(100, 0, 10, 100, 0, 0), &placement, kIdentity,
                                             &id, 1.0));
    ExpectPose(before, camera());
    ExpectLayersAsBefore();
    EXPECT_EQ(ManagerState::Now(), objects);
    EXPECT_EQ(Element(id), nullptr);
    EXPECT_TRUE(Overlay("Shown")->get2DElements().empty());

    // The render succeeds but the opacity texture cannot be made: the view texture goes again.
    BindDrawHost(host_.get());
    EXPECT_FALSE(tools_->CreateCameraElement(Looking(100, 0, 10, 100, 0, 0), &placement, kIdentity,
                                             &id, 2.0));
    ExpectPose(before, camera());
    ExpectLayersAsBefore();
    EXPECT_EQ(ManagerState::Now(), objects);
}

TEST_F(Draw2DSnapshot, FailedUpdatePutsCameraAndLayersBack) {
    const CameraPose before = PoseOf(camera());
    GUID id{};
    const ScreenImageDesc placement = Image(0.0, 0.0, 0.5, 0.5);
    ASSERT_TRUE(tools_->CreateCameraElement(Looking(100, 0, 10, 100, 0, 0), &placement, kIdentity,
                                            &id, 1.0));
    BindDrawHost(&HostWithoutViewport());
    EXPECT_FALSE(
        tools_->UpdateCameraElement(&id, Looking(0, 100, 10, 0, 100, 0), &placement, kIdentity));
    ExpectPose(before, camera());
    ExpectLayersAsBefore();
    EXPECT_NE(Element(id), nullptr);
}

// A text element whose placement fails after its texture and material were made (the host
// cannot tell the view's size), and an image whose opacity texture is refused after its main
// texture was made: neither leaves anything in OGRE.
TEST_F(Draw2DSnapshot, FailedCreationRemovesWhatItMade) {
    const ManagerState objects = ManagerState::Now();
    GUID id{};
    TAVRO::Host::CReferenceHost& blind = HostWithoutViewport();
    BindDrawHost(&blind);
    const ScreenTextDesc text = Text("Lost", 0.5, 0.5);
    EXPECT_FALSE(tools_->CreateTextElement(&text, {255, 255, 255, 255}, &id));
    EXPECT_EQ(blind.ScreenElementsAnnounced(), 1);
    EXPECT_EQ(ManagerState::Now(), objects);
    EXPECT_FALSE(
        Ogre::OverlayManager::getSingleton().hasOverlayElement(blind.LastScreenElementName()));

    BindDrawHost(host_.get());
    const ScreenImageDesc image = Image(0.1, 0.1, 0.2, 0.2);
    EXPECT_FALSE(tools_->CreateImageElementNoTransform(&image, &id, 1.5));
    EXPECT_FALSE(tools_->CreateImageElementNoTransform(&image, &id, std::nan("")));
    EXPECT_EQ(ManagerState::Now(), objects);
    EXPECT_TRUE(Overlay("Shown")->get2DElements().empty());
}

} // namespace
} // namespace TAVRO::Test
