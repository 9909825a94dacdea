// World coordinates far from zero through the reference host's scene origin: world drawings,
// world transforms and transforms with the origin added all land where the host puts the same
// world points, read back from OGRE in the scene frame, where the numbers stay small.

#include "draw/Draw3DMaterialSupport.h"

#include "project/SceneImp.h"
#include "services/SingleInstance.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace TAVRO::Test {
namespace {

using Matrix = std::array<double, 16>;
using TAVRO::APP::System::Point3;

// Survey coordinates of the place drawn at.
const double kEast = 500000.0;
const double kNorth = 4000000.0;

// Row-order matrix: a turn by `degrees` about the vertical through (cx, cy), then a move by
// (tx, ty, tz).
Matrix TurnAboutThenMove(double degrees, double cx, double cy, double tx = 0, double ty = 0,
                         double tz = 0) {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    return {c, -s, 0, cx - c * cx + s * cy + tx, s, c, 0, cy - s * cx - c * cy + ty, 0, 0, 1, tz, 0,
            0, 0,  1};
}

void ExpectNear(const Ogre::Vector3& actual, const Ogre::Vector3& expected, const char* what) {
    EXPECT_LT(actual.distance(expected), 1e-3f) << what << ": " << actual << " not " << expected;
}

class Draw3DSceneOrigin : public Draw3DMaterialTest {
protected:
    void SetUp() override {
        Draw3DMaterialTest::SetUp();
        NewLayer();
        NewMaterial(Glowing(1, 1, 0));
    }

    static Point3 SceneOrigin() {
        return TAVRO::APP::SingleInstance<TAVRO::APP::System::CSceneImp>::Get()->GetSceneOrigin();
    }

    // A world line from (kEast, kNorth, 10) to 3 east and 4 north of it: the first drawing, so
    // its first point becomes the scene's zero.
    GUID WorldLine() {
        LinePath line;
        line.points = {MeshVertex{kEast, kNorth, 10.0}, MeshVertex{kEast + 3, kNorth + 4, 10.0}};
        GUID id{};
        EXPECT_TRUE(draw_->CreateLineDrawing(&line, &id));
        return id;
    }

    // Where the line's vertices are in the scene: its node's transform on its vertex buffer.
    std::vector<Ogre::Vector3> ScenePositions(const GUID& drawing) {
        Ogre::SceneNode* node = Named(drawing);
        node->_update(true, true);
        std::vector<Ogre::Vector3> positions =
            SectionPositions(*sceneManager()->getManualObject(Name(drawing))->getSections()[0]);
        for (Ogre::Vector3& p : positions) {
            p = node->_getFullTransform() * p;
        }
        return positions;
    }
};

TEST_F(Draw3DSceneOrigin, TheOriginTakesWorldPointsIntoTheSceneNearZero) {
    const GUID line = WorldLine();
    const Point3 origin = SceneOrigin();
    EXPECT_DOUBLE_EQ(origin.x, -kEast);
    EXPECT_DOUBLE_EQ(origin.y, -kNorth);
    EXPECT_DOUBLE_EQ(origin.z, -10.0);
    const std::vector<Ogre::Vector3> scene = ScenePositions(line);
    ASSERT_EQ(scene.size(), 2u);
    ExpectNear(scene[0], Ogre::Vector3(0, 0, 0), "first point");
    ExpectNear(scene[1], Ogre::Vector3(3, 4, 0), "second point");
    // World point + origin is the converted point.
    ExpectNear(host_->ConvertWorldPoint(kEast + 7.25, kNorth - 2.5, 12.0),
               Ogre::Vector3(7.25f, -2.5f, 2.0f), "converted point");
}

// A world transform turns the line about a world point beside it and moves it: the vertices go
// where the same turn and move take their world points, in the scene frame.
TEST_F(Draw3DSceneOrigin, AWorldTransformMovesAWorldDrawingAsInTheWorld) {
    const GUID line = WorldLine();
    const struct {
        const char* what;
        Matrix world;
        Ogre::Vector3 first, second; // the world points after the matrix, less (kEast, kNorth, 10)
    } cases[] = {
        {"no change", TurnAboutThenMove(0, kEast, kNorth), {0, 0, 0}, {3, 4, 0}},
        {"moved", TurnAboutThenMove(0, kEast, kNorth, 5, -6, 2), {5, -6, 2}, {8, -2, 2}},
        {"quarter turn about 3 east of the first point",
         TurnAboutThenMove(90, kEast + 3, kNorth),
         {3, -3, 0},
         {-1, 0, 0}},
        {"half turn about the first point, then moved",
         TurnAboutThenMove(180, kEast, kNorth, 1, 1),
         {1, 1, 0},
         {-2, -3, 0}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(draw_->SetWorldTransform(&line, c.world.data())) << c.what;
        const std::vector<Ogre::Vector3> scene = ScenePositions(line);
        ASSERT_EQ(scene.size(), 2u);
        ExpectNear(scene[0], c.first, c.what);
        ExpectNear(scene[1], c.second, c.what);
    }
}

// SetTransform with the origin added places a drawing given in its own coordinates at a world
// point: its node ends where the host converts that point, both for a model drawing and for a
// mesh drawing made with a world matrix.
TEST_F(Draw3DSceneOrigin, TheAddedOriginPlacesDrawingsAtTheirWorldPoints) {
    WorldLine();
    GUID mesh{};
    SurfaceGeometry square = Surface({Square(0, 0, 1, 1)});
    ASSERT_TRUE(draw_->CreateMesh(&square, &mesh));
    const Matrix placement = TurnAboutThenMove(30, 0, 0, kEast + 10, kNorth + 20, 11);
    GUID meshDrawing{};
    ASSERT_TRUE(draw_->CreateMeshDrawing(&mesh, placement.data(), &meshDrawing));
    const GUID model = NewCube();
    const Ogre::Vector3 expected = host_->ConvertWorldPoint(kEast + 10, kNorth + 20, 11);
    ExpectNear(expected, Ogre::Vector3(10, 20, 1), "converted placement");
    for (const GUID& drawing : {meshDrawing, model}) {
        ASSERT_TRUE(draw_->SetTransform(&drawing, placement.data(), true));
        Ogre::SceneNode* node = Named(drawing);
        node->_update(true, true);
        ExpectNear(node->_getDerivedPosition(), expected, "placed node");
        ExpectNear(node->_getDerivedOrientation() * Ogre::Vector3::UNIT_X,
                   Ogre::Vector3(std::cos(Ogre::Math::PI / 6), std::sin(Ogre::Math::PI / 6), 0),
                   "turned node");
    }
}

// Survey coordinates that single precision cannot hold to the centimetre: the origin's algebra
// is done in double precision, so a drawing placed with the added origin, a world transform
// turning about a survey point and a mesh drawing at a survey point land within a millimetre of
// where the same world points are.
class Draw3DSurveyOrigin : public Draw3DSceneOrigin {
protected:
    // The first world point drawn, the scene's zero, a tenth of a unit off the single-precision
    // grid (whose step is a quarter unit at 4e6).
    static constexpr double kFirst[3] = {500000.1, 4000000.1, 10.0};
    // Scene point of a world point, in double precision.
    static Ogre::Vector3 Scene(double x, double y, double z) {
        return Ogre::Vector3(float(x - kFirst[0]), float(y - kFirst[1]), float(z - kFirst[2]));
    }
    GUID SurveyLine() {
        LinePath line;
        line.points = {MeshVertex{kFirst[0], kFirst[1], kFirst[2]},
                       MeshVertex{kFirst[0] + 3, kFirst[1] + 4, kFirst[2]}};
        GUID id{};
        EXPECT_TRUE(draw_->CreateLineDrawing(&line, &id));
        return id;
    }
};

TEST_F(Draw3DSurveyOrigin, TheOriginIsKeptInDoublePrecision) {
    SurveyLine();
    const Point3 origin = SceneOrigin();
    EXPECT_NEAR(origin.x, -kFirst[0], 1e-6);
    EXPECT_NEAR(origin.y, -kFirst[1], 1e-6);
    EXPECT_NEAR(origin.z, -kFirst[2], 1e-6);
}

TEST_F(Draw3DSurveyOrigin, TheAddedOriginPlacesWithinAMillimetre) {
    SurveyLine();
    const GUID cube = NewCube();
    const Matrix placement = TurnAboutThenMove(0, 0, 0, 500010.3, 4000020.7, 11);
    ASSERT_TRUE(draw_->SetTransform(&cube, placement.data(), true));
    Named(cube)->_update(true, false);
    ExpectNear(Named(cube)->_getDerivedPosition(), Scene(500010.3, 4000020.7, 11), "placed");
}

TEST_F(Draw3DSurveyOrigin, AWorldTurnAboutASurveyPointIsWithinAMillimetre) {
    const GUID line = SurveyLine();
    const double cx = 500010.3;
    const double cy = 4000020.7;
    const Matrix turn = TurnAboutThenMove(30, cx, cy);
    ASSERT_TRUE(draw_->SetWorldTransform(&line, turn.data()));
    const std::vector<Ogre::Vector3> scene = ScenePositions(line);
    ASSERT_EQ(scene.size(), 2u);
    const double points[2][2] = {{kFirst[0], kFirst[1]}, {kFirst[0] + 3, kFirst[1] + 4}};
    for (int i = 0; i < 2; ++i) {
        const double x = turn[0] * points[i][0] + turn[1] * points[i][1] + turn[3];
        const double y = turn[4] * points[i][0] + turn[5] * points[i][1] + turn[7];
        ExpectNear(scene[i], Scene(x, y, kFirst[2]), "turned point");
    }
}

// A world mesh drawing's entity stands where a world surface's vertex at the matrix's point
// does, without any further transform.
TEST_F(Draw3DSurveyOrigin, AWorldMeshDrawingLandsAtItsWorldPoint) {
    SurveyLine();
    const double p[3] = {500010.3, 4000020.7, 11};
    SurfaceGeometry atP = Surface({Square(p[0], p[1], p[0] + 1, p[1] + 1, p[2])});
    GUID surface{};
    ASSERT_TRUE(draw_->CreateSurfaceDrawing(&atP, &surface));
    const Ogre::Vector3 vertex =
        SectionPositions(*sceneManager()->getManualObject(Name(surface))->getSections()[0])[0];
    ExpectNear(vertex, Scene(p[0], p[1], p[2]), "surface vertex");

    SurfaceGeometry square = Surface({Square(0, 0, 1, 1)});
    GUID mesh{};
    ASSERT_TRUE(draw_->CreateMesh(&square, &mesh));
    const Matrix placement = TurnAboutThenMove(30, 0, 0, p[0], p[1], p[2]);
    GUID drawing{};
    ASSERT_TRUE(draw_->CreateMeshDrawing(&mesh, placement.data(), &drawing));
    Named(drawing)->_update(true, false);
    ExpectNear(Named(drawing)->_getDerivedPosition(), vertex, "mesh drawing");
    ExpectNear(Named(drawing)->_getDerivedOrientation() * Ogre::Vector3::UNIT_X,
               Ogre::Vector3(std::cos(Ogre::Math::PI / 6), std::sin(Ogre::Math::PI / 6), 0),
               "turned mesh drawing");
}

} // namespace
} // namespace TAVRO::Test
