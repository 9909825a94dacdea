// Mapping between the world and the view far from zero, through the scene service's origin in
// double precision, on the 2D drawing fixture.

#include "draw/Draw2DFixture.h"

namespace TAVRO::Test {
namespace {

// Survey coordinates: with the scene origin at a survey point, a world point 2 units ahead of
// the camera maps to the middle of the view within half a pixel, and the middle maps back to it
// within a millimetre; single precision alone is a quarter unit apart there.
TEST_F(Draw2DTest, MapPointKeepsSurveyCoordinates) {
    const double east = 500000.1;
    const double north = 4000000.1;
    const double up = 10.3;
    ASSERT_TRUE(host_->FitOriginToPoints({TAVRO::APP::System::MeshVertex{east, north, up}}));
    camera()->getParentSceneNode()->setPosition(0.7f, 0.3f, 0.0f);
    camera()->getParentSceneNode()->_update(true, false);
    const Ogre::Vector3 d = camera()->getDerivedDirection();
    const Ogre::Vector3 eye = camera()->getDerivedPosition();
    const TAVRO::APP::System::Point3 ahead{east + eye.x + 2.0 * d.x, north + eye.y + 2.0 * d.y,
                                           up + eye.z + 2.0 * d.z};
    TAVRO::APP::System::Point3 pixel{};
    ASSERT_TRUE(tools_->MapPoint(&ahead, &pixel, TAVRO::APP::System::kMapWorldToViewport));
    EXPECT_NEAR(pixel.x, kViewSize / 2.0, 0.5);
    EXPECT_NEAR(pixel.y, kViewSize / 2.0, 0.5);
    EXPECT_NEAR(pixel.z, 2.0, 1e-3);

    const TAVRO::APP::System::Point3 middle{kViewSize / 2.0, kViewSize / 2.0, 2.0};
    TAVRO::APP::System::Point3 world{};
    ASSERT_TRUE(tools_->MapPoint(&middle, &world, TAVRO::APP::System::kMapViewportToWorld));
    EXPECT_NEAR(world.x, ahead.x, 1e-3);
    EXPECT_NEAR(world.y, ahead.y, 1e-3);
    EXPECT_NEAR(world.z, ahead.z, 1e-3);
}

} // namespace
} // namespace TAVRO::Test
