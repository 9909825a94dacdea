// Coordinates that OGRE's single precision cannot hold (not a number, infinite, beyond its range
// in the scene's frame), given directly or as the result of a transform, a factor, a model file
// or the scene origin: the drawing, mesh, transform or factor is refused, nothing changes in
// OGRE, and the scene still renders. OGRE's bounding boxes and matrix split would otherwise fail
// an assertion and end the host.

#include "Draw3DMaterialSupport.h"

#include "support/RenderedPixels.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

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

// A node's own values, to show that a refused operation changed nothing.
struct NodeValues {
    Ogre::Vector3 position;
    Ogre::Vector3 scale;
    Ogre::Quaternion orientation;
    explicit NodeValues(const Ogre::Node& n)
        : position(n.getPosition()), scale(n.getScale()), orientation(n.getOrientation()) {}
    bool operator==(const NodeValues& o) const {
        return position == o.position && scale == o.scale && orientation == o.orientation;
    }
};

using Matrix = std::array<double, 16>;

Matrix Scaled(double x, double y, double z, double tx = 0, double ty = 0, double tz = 0) {
    return {x, 0, 0, tx, 0, y, 0, ty, 0, 0, z, tz, 0, 0, 0, 1};
}

// Every matrix OGRE cannot split, or whose split it would get wrong: a zero linear part, a zero
// column, a scale whose square is below single precision (1e-45), one whose square is above it
// (2e19, which OGRE splits into 0) and two parallel columns.
const std::pair<const char*, Matrix> kUnsplittable[] = {
    {"zero", Scaled(0, 0, 0, 1, 2, 3)},
    {"zero column", Scaled(1, 0, 1)},
    {"scale 1e-45", Scaled(1e-45, 1e-45, 1e-45)},
    {"scale 2e19", Scaled(2e19, 1, 1)},
    {"parallel columns", {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
};

TEST_F(Draw3DUnrepresentable, MatricesThatCannotBeSplitAreRefusedEverywhere) {
    GUID layer{};
    ASSERT_TRUE(draw_->GetCurrentLayer(&layer));
    const GUID cube = NewCube();
    SurfaceGeometry square = Surface({Square(0, 0, 1, 1)});
    GUID mesh{};
    ASSERT_TRUE(draw_->CreateMesh(&square, &mesh));
    for (const auto& [name, matrix] : kUnsplittable) {
        SCOPED_TRACE(name);
        const OgreCensus before = TakeCensus(*sceneManager());
        const NodeValues cubeBefore(*Named(cube));
        for (const GUID& node : {layer, cube}) {
            const GUID* id = &node;
            EXPECT_FALSE(draw_->SetTransform(id, matrix.data(), false));
            EXPECT_FALSE(draw_->SetTransform(id, matrix.data(), true));
            EXPECT_FALSE(draw_->SetLocalTransform(id, matrix.data()));
            EXPECT_FALSE(draw_->SetWorldTransform(id, matrix.data()));
        }
        GUID drawing{};
        EXPECT_FALSE(draw_->CreateMeshDrawing(&mesh, matrix.data(), &drawing));
        EXPECT_FALSE(draw_->CreateMeshDrawingScene(&mesh, matrix.data(), &drawing));
        EXPECT_FALSE(draw_->DestroyDrawing(&drawing)) << "nothing registered";
        EXPECT_EQ(TakeCensus(*sceneManager()), before);
        EXPECT_TRUE(NodeValues(*Named(cube)) == cubeBefore);
        Render();
    }
}

// Matrices that split well but put a node, or what hangs below it, where single precision
// cannot follow: the derived state is what is checked, and the operation that would make it is
// refused with every node as it was.
TEST_F(Draw3DUnrepresentable, TransformsWhoseDerivedPlaceOverflowsAreRefused) {
    GUID layer{};
    ASSERT_TRUE(draw_->GetCurrentLayer(&layer));
    const GUID cube = NewCube();
    struct Case {
        const char* name;
        Matrix layerMatrix;   // set first, must succeed
        Matrix drawingMatrix; // then refused on the drawing
    };
    const Case cases[] = {
        // 1e18 x 1e18 is a single-precision number, but the cube's box carried to 3e38 is not.
        {"scale 1e18 in a layer at 1e18", Scaled(1e18, 1e18, 1e18),
         Scaled(1e18, 1e18, 1e18, 3e38, 0, 0)},
        // A layer flat on one axis: a translation in the scene's frame divides by its scale.
        {"layer scaled 1e-15 on one axis", Scaled(1, 1e-15, 1), Scaled(1, 1, 1, 0, 1e25, 0)},
        // The cube's box carried to 3e38 overflows.
        {"translation 3e38", Scaled(1, 1, 1), Scaled(2, 2, 2, 3e38, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        ASSERT_TRUE(draw_->SetLocalTransform(&cube, identity));
        ASSERT_TRUE(draw_->SetLocalTransform(&layer, c.layerMatrix.data()));
        const NodeValues cubeBefore(*Named(cube));
        const NodeValues layerBefore(*Named(layer));
        EXPECT_FALSE(draw_->SetLocalTransform(&cube, c.drawingMatrix.data()));
        EXPECT_FALSE(draw_->SetTransform(&cube, c.drawingMatrix.data(), true));
        EXPECT_FALSE(draw_->SetWorldTransform(&cube, c.drawingMatrix.data()));
        EXPECT_TRUE(NodeValues(*Named(cube)) == cubeBefore);
        EXPECT_TRUE(NodeValues(*Named(layer)) == layerBefore);
        Render();
        ASSERT_TRUE(draw_->SetLocalTransform(&layer, identity));
    }
    // The other way round: the drawing at 1e38 first, then the layer whose scale carries it to
    // 1e56.
    const Matrix big = Scaled(1e18, 1e18, 1e18, 1e38, 0, 0);
    ASSERT_TRUE(draw_->SetLocalTransform(&cube, big.data()));
    const NodeValues layerBefore(*Named(layer));
    const Matrix layerBig = Scaled(1e18, 1e18, 1e18);
    EXPECT_FALSE(draw_->SetLocalTransform(&layer, layerBig.data()));
    EXPECT_TRUE(NodeValues(*Named(layer)) == layerBefore);
    Render();
}

// Factors multiply like scales: a layer at 1e20 holding a drawing at 1e20 is 1e40.
TEST_F(Draw3DUnrepresentable, FactorsWhoseProductOverflowsAreRefused) {
    GUID layer{};
    ASSERT_TRUE(draw_->GetCurrentLayer(&layer));
    const GUID cube = NewCube();
    ASSERT_TRUE(draw_->SetLayerFactor(&layer, 1e20));
    EXPECT_FALSE(draw_->SetDrawingFactor(&cube, 1e20));
    EXPECT_EQ(Named(cube)->getScale(), Ogre::Vector3::UNIT_SCALE);
    Render();
    ASSERT_TRUE(draw_->SetLayerFactor(&layer, 1));
    ASSERT_TRUE(draw_->SetDrawingFactor(&cube, 1e20));
    EXPECT_FALSE(draw_->SetLayerFactor(&layer, 1e20));
    EXPECT_EQ(Named(layer)->getScale(), Ogre::Vector3::UNIT_SCALE);
    Render();
}

// A world point that single precision cannot hold never becomes the scene origin: the line
// drawing there is refused, and transforms that add the origin still work.
TEST_F(Draw3DUnrepresentable, APointBeyondSinglePrecisionNeverBecomesTheOrigin) {
    LinePath far;
    far.points = {MeshVertex{1e300, 0, 0}, MeshVertex{1e300, 1, 0}};
    const OgreCensus before = TakeCensus(*sceneManager());
    GUID line{};
    EXPECT_FALSE(draw_->CreateLineDrawing(&far, &line));
    EXPECT_FALSE(host_->HasSceneOrigin());
    EXPECT_EQ(TakeCensus(*sceneManager()), before);
    const GUID cube = NewCube();
    const Matrix moved = Scaled(1, 1, 1, 1, 2, 3);
    EXPECT_TRUE(draw_->SetTransform(&cube, moved.data(), true));
    EXPECT_EQ(Named(cube)->getPosition(), Ogre::Vector3(1, 2, 3));
    Render();
}

// Boxes whose corners are single-precision numbers but whose extent is not: a model of lines at
// +-1.8e38 and scene drawings and meshes at +-3e38.
TEST_F(Draw3DUnrepresentable, BoxesWhoseExtentOverflowsAreRefused) {
    ScratchDirectory scratch;
    const std::string model = scratch.File("huge.obj");
    {
        std::ofstream obj(model);
        obj << "v -1.8e38 -1.8e38 0\nv 1.8e38 -1.8e38 0\nv 1.8e38 1.8e38 0\nv -1.8e38 1.8e38 0\n"
               "l 1 2\nl 2 3\nl 3 4\nl 4 1\nf 1 2 3 4\n";
    }
    const OgreCensus before = TakeCensus(*sceneManager());
    GUID id{};
    EXPECT_FALSE(draw_->LoadModelDrawing(model, &id));
    EXPECT_FALSE(draw_->DestroyDrawing(&id)) << "nothing registered";
    Render();

    LinePath line;
    line.points = {MeshVertex{-3e38, 0, 0}, MeshVertex{3e38, 0, 0}};
    SurfaceGeometry huge = Surface({Square(-3e38, -3e38, 3e38, 3e38)});
    GUID drawing{};
    EXPECT_FALSE(draw_->CreateLineDrawingScene(&line, &drawing));
    EXPECT_FALSE(draw_->CreateSurfaceDrawingScene(&huge, &drawing));
    EXPECT_FALSE(draw_->CreateMesh(&huge, &drawing));
    EXPECT_FALSE(draw_->CreateMultiMaterialMesh({material_}, {huge}, &drawing));
    EXPECT_EQ(TakeCensus(*sceneManager()), before);
    Render();
}

} // namespace
} // namespace TAVRO::Test
