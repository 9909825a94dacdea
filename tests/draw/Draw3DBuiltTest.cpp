// Line and surface drawings built into OGRE manual objects: sections, vertices and indices read
// back, world coordinates through the host, and failures that leave nothing behind.

#include "Draw3DMaterialSupport.h"

#include <TAVRO/PLATFORM/Channels.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace TAVRO::Test {
namespace {

class Draw3DBuilt : public Draw3DMaterialTest {
protected:
    void SetUp() override {
        Draw3DMaterialTest::SetUp();
        NewLayer();
        material_ = NewMaterial(Glowing(1, 0, 0));
    }

    Ogre::ManualObject* Object(const GUID& drawing) {
        return sceneManager()->getManualObject(Name(drawing));
    }

    GUID material_{};
};

// Ten vertices in a row and eight triangles over them.
MeshPart TenVertexPart(uint8_t key) {
    MeshPart part;
    part.key = {key, 1, 2, 3};
    for (int i = 0; i < 10; ++i) {
        part.AppendVertex({double(i), double(i % 2), 0, 0, 0, 1, 0, 0});
    }
    for (uint32_t i = 0; i + 2 < 10; ++i) {
        part.AppendTriangle({i, i + 1, i + 2});
    }
    return part;
}

TEST_F(Draw3DBuilt, PartsWithEqualKeysBecomeOneSectionWithShiftedTriangles) {
    SurfaceGeometry merged = Surface({TenVertexPart(7), TenVertexPart(7)});
    GUID id{};
    ASSERT_TRUE(draw_->CreateSurfaceDrawingScene(&merged, &id));
    Ogre::ManualObject* object = Object(id);
    ASSERT_EQ(object->getSections().size(), 1u);
    EXPECT_EQ(object->getSections().at(0)->getMaterialName(), Name(material_));
    EXPECT_EQ(object->getSections().at(0)->getRenderOperation()->operationType,
              Ogre::RenderOperation::OT_TRIANGLE_LIST);
    EXPECT_EQ(object->getSections().at(0)->getRenderOperation()->vertexData->vertexCount, 20u);
    std::vector<uint32_t> expected;
    for (uint32_t base : {0u, 10u}) {
        for (uint32_t i = 0; i + 2 < 10; ++i) {
            expected.insert(expected.end(), {base + i, base + i + 1, base + i + 2});
        }
    }
    EXPECT_EQ(SectionIndices(*object->getSections().at(0)), expected);
    EXPECT_EQ(object->getParentSceneNode(), Named(id));

    SurfaceGeometry apart = Surface({TenVertexPart(7), TenVertexPart(8)});
    GUID second{};
    ASSERT_TRUE(draw_->CreateSurfaceDrawingScene(&apart, &second));
    ASSERT_EQ(Object(second)->getSections().size(), 2u);
    EXPECT_EQ(SectionIndices(*Object(second)->getSections().at(1)),
              std::vector<uint32_t>(expected.begin(), expected.begin() + 24));
}

// Ids a caller makes up may differ in a single byte, anywhere in the sixteen: every one is its
// own drawing, found again by the transforms on its own node, and a second use of any is refused.
TEST_F(Draw3DBuilt, IdsDifferingInOneByteAreDistinctDrawings) {
    LinePath line;
    line.points = {MeshVertex{0, 0, 0}, MeshVertex{1, 0, 0}};
    std::vector<GUID> ids;
    for (int byte = 0; byte < 16; ++byte) {
        for (int value = 1; value <= 40; ++value) {
            const GUID base{
                0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44}};
            uint8_t bytes[sizeof(GUID)];
            std::memcpy(bytes, &base, sizeof bytes);
            bytes[byte] ^= static_cast<uint8_t>(value);
            GUID id{};
            std::memcpy(&id, bytes, sizeof bytes);
            ids.push_back(id);
        }
    }
    for (GUID id : ids) {
        ASSERT_TRUE(draw_->CreateLineDrawingScene(&line, &id)) << Name(id);
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        const double moved[16] = {1, 0, 0, double(i), 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        ASSERT_TRUE(draw_->SetLocalTransform(&ids[i], moved)) << Name(ids[i]);
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(sceneManager()->getSceneNode(Name(ids[i]))->getPosition(),
                  Ogre::Vector3(float(i), 0, 0))
            << Name(ids[i]);
        GUID again = ids[i];
        EXPECT_FALSE(draw_->CreateLineDrawingScene(&line, &again)) << Name(ids[i]);
    }
}

TEST_F(Draw3DBuilt, LinesAreOneConnectedLineOrSeparateSegments) {
    struct Case {
        const char* what;
        std::vector<MeshVertex> points;
        bool segments;
        std::vector<uint32_t> indices;
    };
    const MeshVertex p{1, 2, 3};
    const std::vector<Case> cases = {
        {"one point, connected: no index", {p}, false, {}},
        {"one point, segments: index 0", {p}, true, {0}},
        {"three points, connected", {p, p, p}, false, {0, 1, 1, 2}},
        {"four points, segments", {p, p, p, p}, true, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        LinePath line;
        line.points = c.points;
        line.segments = c.segments;
        GUID id{};
        ASSERT_TRUE(draw_->CreateLineDrawingScene(&line, &id)) << c.what;
        Ogre::ManualObject* object = Object(id);
        ASSERT_EQ(object->getSections().size(), 1u) << c.what;
        Ogre::RenderOperation* op = object->getSections().at(0)->getRenderOperation();
        EXPECT_EQ(op->operationType, Ogre::RenderOperation::OT_LINE_LIST) << c.what;
        EXPECT_EQ(op->vertexData->vertexCount, c.points.size()) << c.what;
        EXPECT_EQ(SectionIndices(*object->getSections().at(0)), c.indices) << c.what;
        EXPECT_EQ(object->getRenderQueueGroup(), Ogre::RENDER_QUEUE_MAIN)
            << "lines get no render queue";
    }
}

TEST_F(Draw3DBuilt, WorldCoordinatesGoThroughTheSceneOrigin) {
    LinePath line;
    line.points = {MeshVertex{500000.0, 4000000.0, 10.0}, MeshVertex{500001.5, 4000002.0, 11.0}};
    GUID id{};
    ASSERT_TRUE(draw_->CreateLineDrawing(&line, &id));
    ASSERT_TRUE(host_->HasSceneOrigin());
    EXPECT_EQ(SectionPositions(*Object(id)->getSections().at(0)),
              (std::vector<Ogre::Vector3>{{0, 0, 0}, {1.5f, 2, 1}}));

    SurfaceGeometry square = Surface({Square(500000.0, 4000000.0, 500002.0, 4000001.0, 10.0)});
    GUID surface{};
    ASSERT_TRUE(draw_->CreateSurfaceDrawing(&square, &surface));
    EXPECT_EQ(SectionPositions(*Object(surface)->getSections().at(0))[2], Ogre::Vector3(2, 1, 0));
    // The scene variant takes the coordinates as they are.
    GUID scene{};
    ASSERT_TRUE(draw_->CreateSurfaceDrawingScene(&square, &scene));
    EXPECT_EQ(SectionPositions(*Object(scene)->getSections().at(0))[0],
              Ogre::Vector3(500000.0f, 4000000.0f, 10.0f));
}

TEST_F(Draw3DBuilt, AnEmptyLineFailsBeforeAnythingIsMade) {
    const OgreCensus before = TakeCensus(*sceneManager());
    LinePath line;
    GUID id{};
    EXPECT_FALSE(draw_->CreateLineDrawing(&line, &id));
    EXPECT_FALSE(draw_->CreateLineDrawingScene(&line, &id));
    EXPECT_TRUE(TAVRO::Platform::IsNullGuid(id));
    EXPECT_FALSE(host_->HasSceneOrigin());
    EXPECT_EQ(TakeCensus(*sceneManager()), before);
}

// A triangle may name only vertices of its own part: one past them (also in a part merged into a
// section after another, or an index that the shift would wrap) fails the surface or mesh whole.
TEST_F(Draw3DBuilt, TrianglesNamingAVertexOutsideTheirPartAreRefused) {
    const OgreCensus before = TakeCensus(*sceneManager());
    for (const uint32_t outside : {4u, 5u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(outside);
        MeshPart square = Square(0, 0, 1, 1);
        square.AppendTriangle({0, 1, outside});
        for (const bool mergedAfterAnother : {false, true}) {
            SurfaceGeometry surface =
                mergedAfterAnother ? Surface({Square(2, 2, 3, 3), square}) : Surface({square});
            GUID id{};
            EXPECT_FALSE(draw_->CreateSurfaceDrawing(&surface, &id));
            EXPECT_FALSE(draw_->CreateSurfaceDrawingScene(&surface, &id));
            EXPECT_FALSE(draw_->CreateMesh(&surface, &id));
            EXPECT_EQ(TakeCensus(*sceneManager()), before);
        }
    }
}

// Mend: a drawing whose build fails leaves no node, no object and no registry entry, whether it
// fails by result or by an OGRE exception (which the service answers with false, saying why on
// the debug channel).
TEST_F(Draw3DBuilt, AFailedBuildLeavesNothingBehind) {
    LinePath line;
    line.points = {MeshVertex{0, 0, 0}, MeshVertex{1, 0, 0}};
    SurfaceGeometry square = Surface({Square(0, 0, 1, 1)});
    // The current material is registered but OGRE no longer has it: the object is made, then
    // cannot be filled.
    Ogre::MaterialManager::getSingleton().remove(Name(material_));
    const OgreCensus withoutMaterial = TakeCensus(*sceneManager());
    GUID line1{};
    GUID surface1{};
    EXPECT_FALSE(draw_->CreateLineDrawingScene(&line, &line1));
    EXPECT_FALSE(draw_->CreateSurfaceDrawing(&square, &surface1));
    EXPECT_EQ(TakeCensus(*sceneManager()), withoutMaterial);
    EXPECT_FALSE(draw_->DestroyDrawing(&line1));
    EXPECT_FALSE(draw_->DestroyDrawing(&surface1));

    // An object of the drawing's name exists: OGRE refuses the second one by an exception.
    material_ = NewMaterial(Glowing(1, 0, 0));
    GUID clash = TAVRO::Platform::NewGuid();
    sceneManager()->createManualObject(Name(clash));
    const OgreCensus withClash = TakeCensus(*sceneManager());
    TAVRO::Platform::ChannelCapture channels;
    EXPECT_FALSE(draw_->CreateSurfaceDrawingScene(&square, &clash));
    EXPECT_FALSE(draw_->CreateLineDrawing(&line, &clash));
    EXPECT_EQ(TakeCensus(*sceneManager()), withClash);
    ASSERT_EQ(channels.DebugLines().size(), 2u);
    EXPECT_EQ(channels.DebugLines()[0].rfind("CreateSurfaceDrawingScene: ", 0), 0u);
    EXPECT_NE(channels.DebugLines()[1].find("already exists"), std::string::npos);
    EXPECT_FALSE(draw_->DestroyDrawing(&clash));
}

} // namespace
} // namespace TAVRO::Test
