// Coordinates that OGRE's single precision cannot hold (not a number, infinite, beyond its range
// in the scene's frame): the drawing, mesh or factor is refused, nothing is left in OGRE, and the
// scene still renders. OGRE's bounding boxes would otherwise fail an assertion and end the host.

#include "Draw3DMaterialSupport.h"

#include "support/RenderedPixels.h"

#include <gtest/gtest.h>

#include <limits>

namespace TAVRO::Test {
namespace {

class Draw3DUnrepresentable : public Draw3DMaterialTest {
protected:
    void SetUp() override {
        Draw3DMaterialTest::SetUp();
        camera_ = CameraAboveTheOrigin(ogre());
        NewLayer();
        material_ = NewMaterial(Glowing(1, 0, 0));
    }

    // Renders one frame; a box OGRE cannot bound would end the program here.
    void Render() { RenderedPixels::Render(camera_, 16, 16, Ogre::ColourValue::Black); }

    Ogre::Camera* camera_ = nullptr;
    GUID material_{};
};

const double kUnrepresentable[] = {std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(), 1e39, -1e300};

TEST_F(Draw3DUnrepresentable, DrawingsAndMeshesWithSuchAPointAreRefusedWhole) {
    for (const double bad : kUnrepresentable) {
        SCOPED_TRACE(bad);
        for (const bool first : {true, false}) {
            SCOPED_TRACE(first ? "the first point" : "a later point");
            const MeshVertex vertex = first ? MeshVertex{bad, 0, 0} : MeshVertex{0, bad, 0};
            LinePath line;
            line.points = first ? std::vector<MeshVertex>{vertex, MeshVertex{1, 1, 0}}
                                : std::vector<MeshVertex>{MeshVertex{1, 1, 0}, vertex};
            MeshPart part = Square(0, 0, 1, 1);
            part.vertexBlocks.front()[first ? 0 : 2] = vertex;
            SurfaceGeometry surface = Surface({Square(2, 2, 3, 3), part});

            const OgreCensus before = TakeCensus(*sceneManager());
            GUID id{};
            EXPECT_FALSE(draw_->CreateLineDrawing(&line, &id));
            EXPECT_FALSE(draw_->CreateLineDrawingScene(&line, &id));
            EXPECT_FALSE(draw_->CreateSurfaceDrawing(&surface, &id));
            EXPECT_FALSE(draw_->CreateSurfaceDrawingScene(&surface, &id));
            EXPECT_FALSE(draw_->CreateMesh(&surface, &id));
            EXPECT_FALSE(draw_->CreateMultiMaterialMesh({material_}, {surface}, &id));
            EXPECT_EQ(TakeCensus(*sceneManager()), before);
            Render();
        }
    }
    // The same service goes on drawing.
    LinePath line;
    line.points = {MeshVertex{0, 0, 0}, MeshVertex{1, 1, 0}};
    GUID id{};
    EXPECT_TRUE(draw_->CreateLineDrawingScene(&line, &id));
    Render();
}

TEST_F(Draw3DUnrepresentable, FactorsBeyondSinglePrecisionAreRefused) {
    GUID layer{};
    ASSERT_TRUE(draw_->GetCurrentLayer(&layer));
    const GUID drawing = NewCube();
    for (const double bad : kUnrepresentable) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(draw_->SetDrawingFactor(&drawing, bad));
        EXPECT_FALSE(draw_->SetLayerFactor(&layer, bad));
        Render();
    }
    EXPECT_EQ(Named(drawing)->getScale(), Ogre::Vector3::UNIT_SCALE);
    EXPECT_EQ(Named(layer)->getScale(), Ogre::Vector3::UNIT_SCALE);
}

} // namespace
} // namespace TAVRO::Test
