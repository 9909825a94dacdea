// Meshes registered from surface geometry, mesh drawings placing them, and ClearAll over every
// kind of resource, read back from OGRE's managers and scene.

#include "Draw3DMaterialSupport.h"

#include "support/ScratchDirectory.h"

#include <TAVRO/PLATFORM/Channels.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace TAVRO::Test {
namespace {

// Fixture for the mesh tests. SetUp runs the base setup first, then adds a layer and registers a
// red and a green material, so each test starts with a drawing root and red as the current
// material. Tests create meshes through draw_ and look the results up in OGRE under Name(id),
// since the service names its OGRE objects after their ids. Where nothing may be left behind, a
// census of OGRE is taken before the calls and compared afterwards.
class Draw3DMesh : public Draw3DMaterialTest {
protected:
    void SetUp() override {
        Draw3DMaterialTest::SetUp();
        NewLayer();
        red_ = NewMaterial(Glowing(1, 0, 0));
        // The false keeps green from becoming the current material: the meshes and lines below
        // that name no material are expected in red, although green is registered last.
        green_ = NewMaterial(Glowing(0, 1, 0), false);
    }

    GUID red_{};
    GUID green_{};
};

// Mend: the manual object that a mesh is converted from does not stay in the scene.
TEST_F(Draw3DMesh, AMeshLeavesNoManualObjectBehind) {
    const OgreCensus before = TakeCensus(*sceneManager());
    SurfaceGeometry geometry = Surface({Square(0, 0, 1, 1), Square(2, 0, 3, 1)});
    // A key unlike the first part's keeps the two squares in separate sections. With equal keys
    // they would merge, and the mesh would have one submesh instead of two.
    geometry.parts[1].key = {9, 9, 9, 9};
    GUID id{};
    ASSERT_TRUE(draw_->CreateMesh(&geometry, &id));
    // Only the manual objects are compared, because the mesh itself is meant to remain at this
    // point.
    EXPECT_EQ(TakeCensus(*sceneManager()).manualObjects, before.manualObjects);
    EXPECT_FALSE(sceneManager()->hasManualObject(Name(id)));
    const Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().getByName(Name(id));
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->getNumSubMeshes(), 2u);
    EXPECT_EQ(mesh->getSubMesh(0)->getMaterialName(), Name(red_));

    // A filled id asks for a mesh under that very id, while the zeroed one above was filled in by
    // the call. As the first mesh still holds the id, the second creation must fail.
    GUID again = id;
    EXPECT_FALSE(draw_->CreateMesh(&geometry, &again)) << "the id is taken";
    EXPECT_TRUE(draw_->DestroyMesh(&id));
    EXPECT_FALSE(Ogre::MeshManager::getSingleton().resourceExists(Name(id)));
    // The first destruction took the id out of the service's registry as well as the mesh out of
    // OGRE, so a second one finds nothing.
    EXPECT_FALSE(draw_->DestroyMesh(&id));
}

TEST_F(Draw3DMesh, AMultiMaterialMeshGivesEachGeometryItsMaterial) {
    // Materials and geometries pair up by index: green goes with the first square, red with the
    // second. Each geometry gets its own submesh in the order given.
    const std::vector<SurfaceGeometry> geometries = {Surface({Square(0, 0, 1, 1)}),
                                                     Surface({Square(2, 0, 3, 1)})};
    GUID id{};
    ASSERT_TRUE(draw_->CreateMultiMaterialMesh({green_, red_}, geometries, &id));
    const Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().getByName(Name(id));
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->getNumSubMeshes(), 2u);
    EXPECT_EQ(mesh->getSubMesh(0)->getMaterialName(), Name(green_));
    EXPECT_EQ(mesh->getSubMesh(1)->getMaterialName(), Name(red_));
    EXPECT_FALSE(sceneManager()->hasManualObject(Name(id)));

    // The current material is red again: a line drawn now uses it.
    LinePath line;
    line.points = {MeshVertex{}, MeshVertex{1, 0, 0}};
    GUID drawing{};
    ASSERT_TRUE(draw_->CreateLineDrawingScene(&line, &drawing));
    EXPECT_EQ(
        sceneManager()->getManualObject(Name(drawing))->getSections().at(0)->getMaterialName(),
        Name(red_));
}

TEST_F(Draw3DMesh, AMultiMaterialMeshThatFailsKeepsTheCurrentMaterial) {
    const std::vector<SurfaceGeometry> three = {Surface({Square(0, 0, 1, 1)}),
                                                Surface({Square(0, 0, 1, 1)}),
                                                Surface({Square(0, 0, 1, 1)})};
    const OgreCensus before = TakeCensus(*sceneManager());
    GUID id{};
    // Three geometries for two materials cannot be paired, so the counts must match. The next call
    // has matching counts of zero and fails too.
    EXPECT_FALSE(draw_->CreateMultiMaterialMesh({green_, red_}, three, &id));
    EXPECT_FALSE(draw_->CreateMultiMaterialMesh({}, {}, &id));
    // The second material is not registered: fails half way, after green was made current.
    const std::vector<SurfaceGeometry> two(three.begin(), three.begin() + 2);
    EXPECT_FALSE(draw_->CreateMultiMaterialMesh({green_, TAVRO::Platform::NewGuid()}, two, &id));
    // The half-way failure has to take back what it had built for the first geometry, or the
    // census would differ.
    EXPECT_EQ(TakeCensus(*sceneManager()), before);

    // The line serves as a probe: a line drawing takes the current material, so the material of
    // its first section shows whether the failed calls put red back after green.
    LinePath line;
    line.points = {MeshVertex{}, MeshVertex{1, 0, 0}};
    GUID drawing{};
    ASSERT_TRUE(draw_->CreateLineDrawingScene(&line, &drawing));
    EXPECT_EQ(
        sceneManager()->getManualObject(Name(drawing))->getSections().at(0)->getMaterialName(),
        Name(red_));
}

TEST_F(Draw3DMesh, AMeshNameClashLeavesNoObjectAndTheOtherMeshAlone) {
    // The id is chosen in advance so that OGRE's mesh manager can be given a mesh of the same name
    // before the service tries to use it.
    GUID id = TAVRO::Platform::NewGuid();
    Ogre::MeshManager::getSingleton().createManual(
        Name(id), Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    // Taken after the foreign mesh is made, so that mesh belongs to the state that the failed call
    // must leave unchanged.
    const OgreCensus before = TakeCensus(*sceneManager());
    SurfaceGeometry geometry = Surface({Square(0, 0, 1, 1)});
    // The capture has to exist before the call whose debug line it is to hold.
    TAVRO::Platform::ChannelCapture channels;
    EXPECT_FALSE(draw_->CreateMesh(&geometry, &id));
    EXPECT_EQ(TakeCensus(*sceneManager()), before);
    ASSERT_EQ(channels.DebugLines().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the line begins with this text.
    EXPECT_EQ(channels.DebugLines()[0].rfind("CreateMesh: ", 0), 0u);
    // DestroyMesh goes by the service's own registry, not by OGRE's names. If it went by name, it
    // would remove a mesh that the service never made, which the last check rules out.
    EXPECT_FALSE(draw_->DestroyMesh(&id)) << "not registered";
    EXPECT_TRUE(Ogre::MeshManager::getSingleton().resourceExists(Name(id)));
}

// OGRE refuses to make a mesh of nothing: the service answers false and leaves nothing behind.
TEST_F(Draw3DMesh, AGeometryWithoutPartsMakesNoMesh) {
    const OgreCensus before = TakeCensus(*sceneManager());
    TAVRO::Platform::ChannelCapture channels;
    const SurfaceGeometry empty = Surface({});
    GUID id{};
    EXPECT_FALSE(draw_->CreateMesh(&empty, &id));
    EXPECT_FALSE(draw_->DestroyMesh(&id)) << "not registered";
    GUID other{};
    // Here the counts match and both materials are registered, so the missing parts are the only
    // reason left to fail.
    EXPECT_FALSE(draw_->CreateMultiMaterialMesh({red_, green_}, {empty, empty}, &other));
    EXPECT_EQ(TakeCensus(*sceneManager()), before);
    // Three calls failed but two lines are expected, so not every refusal writes to the debug
    // channel.
    EXPECT_EQ(channels.DebugLines().size(), 2u);
}

TEST_F(Draw3DMesh, MeshDrawingsPlaceAnEntityOfTheRegisteredMesh) {
    SurfaceGeometry geometry = Surface({Square(0, 0, 1, 1)});
    GUID mesh{};
    ASSERT_TRUE(draw_->CreateMesh(&geometry, &mesh));
    // The matrix is stored row by row with the translation in the fourth column: elements 3, 7 and
    // 11 hold 5, 6 and 7, which become the node's position below.
    const double matrix[16] = {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1};
    GUID id{};
    ASSERT_TRUE(draw_->CreateMeshDrawingScene(&mesh, matrix, &id));
    Ogre::Entity* entity = sceneManager()->getEntity(Name(id));
    EXPECT_EQ(entity->getMesh()->getName(), Name(mesh));
    EXPECT_TRUE(entity->getCastShadows());
    EXPECT_EQ(entity->getParentSceneNode(), Named(id));
    EXPECT_EQ(Named(id)->getPosition(), Ogre::Vector3(5, 6, 7));
    // The scene variant must not set an origin. This has to be checked before the world variant
    // runs, because that call sets one.
    EXPECT_FALSE(host_->HasSceneOrigin());

    // The world variant fits the origin to where the matrix puts (0, 0, 0).
    GUID world{};
    ASSERT_TRUE(draw_->CreateMeshDrawing(&mesh, matrix, &world));
    ASSERT_TRUE(host_->HasSceneOrigin());
    // With the origin fitted to the drawing, the world point (5, 6, 7) lands on zero in the scene.
    EXPECT_EQ(host_->ConvertWorldPoint(5, 6, 7), Ogre::Vector3::ZERO);
}

// Mesh and model entities get the queue that a surface with the same material gets: the
// translucent one for an opacity below 1 (any of the mesh's materials) or a model material that
// blends, the opaque one otherwise.
TEST_F(Draw3DMesh, TranslucentMeshAndModelEntitiesGetTheTranslucentQueue) {
    const uint8_t translucent = host_->GetTranslucentRenderQueue();
    const uint8_t opaque = host_->GetOpaqueRenderQueue();
    // Were the two queues equal, the checks below would pass whichever one an entity was given.
    ASSERT_NE(translucent, opaque);
    // An opacity of 0.5 makes this the translucent material, and the false leaves red current.
    const GUID glass = NewMaterial(Glowing(0, 0, 1, 0.5f), false);
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const SurfaceGeometry square = Surface({Square(0, 0, 1, 1)});
    const struct {
        const char* what;
        std::vector<GUID> materials;
        uint8_t queue;
    } cases[] = {
        {"opaque", {red_}, opaque},
        {"translucent", {glass}, translucent},
        {"translucent first of two", {glass, green_}, translucent},
        {"translucent second of two", {red_, glass}, translucent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GUID mesh{};
        // One square for each material, because the two lists must have the same length.
        const std::vector<SurfaceGeometry> geometries(c.materials.size(), square);
        ASSERT_TRUE(draw_->CreateMultiMaterialMesh(c.materials, geometries, &mesh));
        GUID drawing{};
        ASSERT_TRUE(draw_->CreateMeshDrawingScene(&mesh, identity, &drawing));
        EXPECT_EQ(sceneManager()->getEntity(Name(drawing))->getRenderQueueGroup(), c.queue);
    }

    ScratchDirectory scratch;
    const std::string model = scratch.File("pane.obj");
    // The line "d 0.4" gives the material an opacity below 1, which makes the model blend. Each
    // temporary stream closes its file at the end of its statement, so both files are complete
    // before the model is loaded.
    std::ofstream(scratch.File("pane.mtl")) << "newmtl pane\nKd 0.2 0.4 0.9\nd 0.4\n";
    std::ofstream(model) << "mtllib pane.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nusemtl pane\nf 1 2 3\n";
    for (const auto& [path, queue] :
         {std::pair{model, translucent}, std::pair{ModelPath("cube.obj"), opaque}}) {
        SCOPED_TRACE(path);
        GUID drawing{};
        ASSERT_TRUE(draw_->LoadModelDrawing(path, &drawing));
        int entities = 0;
        // A model's entities are looked for at any depth below the drawing's node, and objects of
        // other types are passed over.
        for (Ogre::MovableObject* object : TAVRO::Test::ObjectsBelow(*Named(drawing))) {
            if (auto* entity = dynamic_cast<Ogre::Entity*>(object)) {
                ++entities;
                EXPECT_EQ(entity->getRenderQueueGroup(), queue);
            }
        }
        // Without this check a drawing with no entities would pass, since the loop would then test
        // nothing.
        EXPECT_GT(entities, 0);
    }
}

TEST_F(Draw3DMesh, AnUnregisteredMeshFailsEvenWhenOgreKnowsItsName) {
    GUID stranger = TAVRO::Platform::NewGuid();
    // OGRE gets a complete plane mesh that an entity could be made from, so the refusal can come
    // only from the service not having the id registered.
    Ogre::MeshManager::getSingleton().createPlane(
        Name(stranger), Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME,
        Ogre::Plane(Ogre::Vector3::UNIT_Z, 0), 1, 1);
    const OgreCensus before = TakeCensus(*sceneManager());
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GUID id{};
    EXPECT_FALSE(draw_->CreateMeshDrawingScene(&stranger, identity, &id));
    EXPECT_FALSE(draw_->CreateMeshDrawing(&stranger, identity, &id));
    // Both failed calls must leave the output id null, so that a caller cannot mistake it for a
    // drawing.
    EXPECT_TRUE(TAVRO::Platform::IsNullGuid(id));
    EXPECT_EQ(TakeCensus(*sceneManager()), before);
}

TEST_F(Draw3DMesh, ClearAllLeavesOgreAsItWasBefore) {
    // SetUp has already run, so this census includes its layer, the drawing root and both
    // materials. The expected result below has to subtract them again.
    const OgreCensus before = TakeCensus(*sceneManager());
    const GUID texture = NewTexture(0xFF336699u);
    MaterialDesc textured;
    textured.kind = 0;
    textured.textureId = texture;
    textured.textureBlend = 0.5f;
    NewMaterial(textured);
    // This second layer comes after the census and so is not part of it. That is why only two
    // nodes are subtracted below, not three.
    NewLayer();
    SurfaceGeometry geometry = Surface({Square(0, 0, 1, 1)});
    GUID mesh{};
    ASSERT_TRUE(draw_->CreateMesh(&geometry, &mesh));
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GUID meshDrawing{};
    GUID surface{};
    GUID line{};
    LinePath path;
    path.points = {MeshVertex{}, MeshVertex{1, 1, 1}};
    ASSERT_TRUE(draw_->CreateMeshDrawing(&mesh, identity, &meshDrawing));
    ASSERT_TRUE(draw_->CreateSurfaceDrawing(&geometry, &surface));
    ASSERT_TRUE(draw_->CreateLineDrawingScene(&path, &line));
    // Shows that the setup changed OGRE at all; otherwise the comparison after ClearAll would
    // prove little.
    ASSERT_FALSE(TakeCensus(*sceneManager()) == before);

    ASSERT_TRUE(draw_->ClearAll());
    // The fixture's red and green materials were made before `before` was taken.
    OgreCensus expected = before;
    expected.materials.erase(Name(red_));
    expected.materials.erase(Name(green_));
    // What the drawing root held is gone, the root itself too.
    expected.nodes -= 2; // the layer made in SetUp and the drawing root
    EXPECT_EQ(TakeCensus(*sceneManager()), expected);
    EXPECT_FALSE(sceneManager()->hasSceneNode("AppDrawingsRoot"));
}

// Without a drawing root ClearAll has nothing to clear: the service's materials and textures
// stay, in OGRE and in its registries. (A mesh cannot be made without the root.)
TEST_F(Draw3DMaterialTest, ClearAllWithoutADrawingRootKeepsMaterialsAndTextures) {
    GUID texture = NewTexture(0xFF336699u);
    MaterialDesc textured;
    textured.kind = 0;
    textured.textureId = texture;
    textured.textureBlend = 0.5f;
    GUID material = NewMaterial(textured);
    ASSERT_FALSE(sceneManager()->hasSceneNode("AppDrawingsRoot"));
    const OgreCensus made = TakeCensus(*sceneManager());
    ASSERT_EQ(made.materials.count(Name(material)), 1u);

    // ClearAll still answers true when there is no root: having nothing to clear is no failure.
    ASSERT_TRUE(draw_->ClearAll());
    EXPECT_EQ(TakeCensus(*sceneManager()), made);
    // A true answer shows that the registries kept their entries, which the census of OGRE alone
    // could not show. The material goes first because it refers to the texture.
    EXPECT_TRUE(draw_->DestroyMaterial(&material));
    EXPECT_TRUE(draw_->DestroyTexture(&texture));
}

} // namespace
} // namespace TAVRO::Test
