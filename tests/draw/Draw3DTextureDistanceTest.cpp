// A textured ground seen at a grazing angle, rendered and read back: far away the texture must
// show its average colour, not a moire of its texels, and the same scene must render to the same
// bytes every time.

#include "Draw3DMaterialSupport.h"

#include "support/RenderedPixels.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace TAVRO::Test {
namespace {

constexpr unsigned kSize = 128;
// The camera stands kEyeHeight above the ground and looks at the ground kLookDistance ahead: the
// middle row of the picture sees the ground that far away, the rows above it further still up to
// the horizon a few rows higher, the bottom rows the ground about two units ahead.
constexpr float kEyeHeight = 1.0f;
constexpr float kLookDistance = 20.0f;
// The ground runs 400 units ahead and the texture repeats every 4 units: 16 texels a unit.
constexpr double kGroundLength = 400.0;
constexpr double kRepeats = 100.0;

class Draw3DTextureDistance : public Draw3DMaterialTest {
protected:
    void SetUp() override {
        Draw3DMaterialTest::SetUp();
        camera_ = CameraAboveTheOrigin(ogre());
        const Ogre::Vector3 eye(0, 0, kEyeHeight);
        const Ogre::Vector3 ahead = (Ogre::Vector3(0, kLookDistance, 0) - eye).normalisedCopy();
        const Ogre::Vector3 right = ahead.crossProduct(Ogre::Vector3::UNIT_Z).normalisedCopy();
        Ogre::SceneNode* node = camera_->getParentSceneNode();
        node->setPosition(eye);
        node->setOrientation(Ogre::Quaternion(right, right.crossProduct(ahead), -ahead));
        camera_->setFarClipDistance(1000.0f);
        NewLayer();
    }

    // The ground z = 0 from y = 0 to kGroundLength, as wide as it is long, with a checker of
    // one-texel black and white squares (64 x 64 texels) repeated kRepeats times along each side.
    void DrawCheckerGround() {
        TextureImage checker;
        checker.width = 64;
        checker.height = 64;
        for (int y = 0; y < checker.height; ++y) {
            for (int x = 0; x < checker.width; ++x) {
                checker.pixels.push_back((x + y) % 2 == 0 ? 0xFFFFFFFFu : 0xFF000000u);
            }
        }
        GUID texture{};
        ASSERT_TRUE(draw_->CreateTexture(&checker, &texture));
        MaterialDesc desc;
        desc.kind = TAVRO::APP::System::kMaterialTexture;
        desc.textureId = texture;
        NewMaterial(desc);
        const double half = kGroundLength / 2;
        MeshPart part;
        part.AppendVertex({-half, 0, 0, 0, 0, 1, 0, 0});
        part.AppendVertex({half, 0, 0, 0, 0, 1, kRepeats, 0});
        part.AppendVertex({half, kGroundLength, 0, 0, 0, 1, kRepeats, kRepeats});
        part.AppendVertex({-half, kGroundLength, 0, 0, 0, 1, 0, kRepeats});
        part.AppendTriangle({0, 1, 2});
        part.AppendTriangle({0, 2, 3});
        SurfaceGeometry geometry = TAVRO::Test::Surface({part});
        GUID id{};
        ASSERT_TRUE(draw_->CreateSurfaceDrawingScene(&geometry, &id));
    }

    RenderedPixels Render() {
        // Sky blue, so that no row above the horizon passes for grey ground.
        return RenderedPixels::Render(camera_, kSize, kSize, Ogre::ColourValue(0.2f, 0.4f, 1.0f));
    }

    Ogre::Camera* camera_ = nullptr;
};

// The rows from a little below the horizon down to the middle see the ground 20 to about 100
// units away, where one pixel covers from a dozen to hundreds of texels: each must be the
// checker's grey. Without mip levels every such pixel picks one texel, black or white.
TEST_F(Draw3DTextureDistance, TheDistantGroundShowsTheTexturesAverage) {
    DrawCheckerGround();
    const RenderedPixels pixels = Render();

    unsigned horizon = 0;
    while (horizon < kSize && NearColour({51, 102, 255, 255}, pixels.at(kSize / 2, horizon))) {
        ++horizon;
    }
    ASSERT_GT(horizon, 40u) << "the sky is missing above the ground";
    ASSERT_LT(horizon, kSize / 2) << "the ground is missing";
    for (unsigned y = horizon + 2; y <= kSize / 2; ++y) {
        for (unsigned x = 0; x < kSize; ++x) {
            ASSERT_TRUE(NearColour({128, 128, 128, 255}, pixels.at(x, y), 32))
                << "at column " << x << ", row " << y;
        }
    }

    // Near the camera the checker is still there, texels a few pixels wide.
    int darkest = 255;
    int brightest = 0;
    for (unsigned x = 0; x < kSize; ++x) {
        darkest = std::min<int>(darkest, pixels.at(x, kSize - 2)[0]);
        brightest = std::max<int>(brightest, pixels.at(x, kSize - 2)[0]);
    }
    EXPECT_LT(darkest, 64);
    EXPECT_GT(brightest, 192);
}

TEST_F(Draw3DTextureDistance, TheSameSceneRendersToTheSameBytes) {
    DrawCheckerGround();
    const RenderedPixels first = Render();
    // A render of something else in between, so that nothing is merely left over from the first.
    camera_->getParentSceneNode()->translate(0, 0, 5);
    Render();
    camera_->getParentSceneNode()->translate(0, 0, -5);
    for (int round = 0; round < 3; ++round) {
        const RenderedPixels again = Render();
        for (unsigned y = 0; y < kSize; ++y) {
            for (unsigned x = 0; x < kSize; ++x) {
                ASSERT_EQ(first.at(x, y), again.at(x, y))
                    << "round " << round << ", column " << x << ", row " << y;
            }
        }
    }
}

} // namespace
} // namespace TAVRO::Test
