// Layers and drawings as nodes of the real OGRE scene: the tree below "AppDrawingsRoot", the
// in/out ids, the current layer, destruction, and the per-node operations.

#include "Draw3DFixture.h"

namespace TAVRO::Test {
namespace {

using TAVRO::APP::System::Point3;
using TAVRO::Platform::GuidToString;
using TAVRO::Platform::IsNullGuid;

// Drives the drawing service through draw_ and checks the outcome in the OGRE scene as well as in
// the returned bools. NewLayer leaves its layer current and NewCube puts its drawing into the
// current layer, so the order of these calls decides which node becomes the parent; Named then
// finds a node by its id. Failing calls are checked for side effects too, by counting child nodes,
// by preset output values, or by comparing a TakeCensus from before with one from after. The last
// test unbinds the host and must bind it again before it can look at the registry.
TEST_F(Draw3DTest, LayersAndDrawingsHangBelowTheDrawingRootNamedByTheirIds) {
    const GUID layer = NewLayer();
    const GUID drawing = NewCube();
    ASSERT_TRUE(sceneManager()->hasSceneNode("AppDrawingsRoot"));
    Ogre::SceneNode* root = sceneManager()->getSceneNode("AppDrawingsRoot");
    EXPECT_EQ(root->getParentSceneNode(), sceneManager()->getRootSceneNode());
    ASSERT_NE(Named(layer), nullptr);
    ASSERT_NE(Named(drawing), nullptr);
    EXPECT_EQ(Named(layer)->getParentSceneNode(), root);
    EXPECT_EQ(Named(drawing)->getParentSceneNode(), Named(layer));
    EXPECT_EQ(Named(drawing)->numAttachedObjects(), 1u);
    // One child only: the drawing is a grandchild of the root, not a sibling of its layer.
    EXPECT_EQ(root->numChildren(), 1u);
}

TEST_F(Draw3DTest, NullIdGetsAFreshIdAndAUsedIdFailsLeavingTheRegistryAlone) {
    GUID first{};
    // Created without becoming current, like the second layer, so that no layer is current when
    // the failing call below asks to be.
    ASSERT_TRUE(draw_->CreateLayer(&first, false));
    EXPECT_FALSE(IsNullGuid(first));
    GUID second{};
    ASSERT_TRUE(draw_->CreateLayer(&second, false));
    EXPECT_NE(first, second);

    // The id is an in/out parameter, so a copy is passed and first stays available for the
    // comparison.
    GUID again = first;
    EXPECT_FALSE(draw_->CreateLayer(&again, true));
    EXPECT_EQ(again, first);
    GUID current{};
    EXPECT_FALSE(draw_->GetCurrentLayer(&current)) << "the failed call must not make it current";
    // One node each for first and second; the refused call added none.
    EXPECT_EQ(sceneManager()->getSceneNode("AppDrawingsRoot")->numChildren(), 2u);

    // Kept apart from given, which the call could overwrite, so that the comparison proves the
    // caller's own id was used.
    const GUID chosen = TAVRO::Platform::NewGuid();
    GUID given = chosen;
    ASSERT_TRUE(draw_->CreateLayer(&given, true));
    EXPECT_EQ(given, chosen);
    EXPECT_TRUE(draw_->HasLayer(&chosen));
    EXPECT_FALSE(draw_->CreateLayer(nullptr, true));
    EXPECT_FALSE(draw_->HasLayer(nullptr));
}

TEST_F(Draw3DTest, CurrentLayerOfADestroyedLayerIsNoLongerReported) {
    const GUID layer = NewLayer();
    GUID out{};
    ASSERT_TRUE(draw_->GetCurrentLayer(&out));
    EXPECT_EQ(out, layer);
    ASSERT_TRUE(draw_->DestroyLayer(&layer));
    EXPECT_EQ(Named(layer), nullptr);
    // A marker that is neither the null id nor the destroyed layer's id shows that the failing
    // call writes nothing at all.
    const GUID marker = TAVRO::Platform::NewGuid();
    out = marker;
    EXPECT_FALSE(draw_->GetCurrentLayer(&out));
    EXPECT_EQ(out, marker);
    // New drawings have nowhere to go.
    GUID drawing{};
    EXPECT_FALSE(draw_->LoadModelDrawing(ModelPath("cube.obj"), &drawing));
    EXPECT_FALSE(draw_->DestroyLayer(&layer));
    EXPECT_FALSE(draw_->SetCurrentLayer(&layer));
}

TEST_F(Draw3DTest, DrawingIdOfAnotherLayerFailsAndLeavesNothingBelowTheCurrentLayer) {
    // This layer's id is not needed; it only has to be current while the cube is made.
    NewLayer();
    const GUID drawing = NewCube();
    // Becomes current in turn, so the load below aims at this layer with an id that belongs to a
    // drawing in the first.
    const GUID other = NewLayer();
    const OgreCensus before = TakeCensus(*sceneManager());
    GUID reused = drawing;
    EXPECT_FALSE(draw_->LoadModelDrawing(ModelPath("cube.obj"), &reused));
    EXPECT_EQ(Named(other)->numChildren(), 0u);
    EXPECT_EQ(TakeCensus(*sceneManager()), before);
}

TEST_F(Draw3DTest, DestroyingADrawingRemovesItsNodeAndObjects) {
    const GUID layer = NewLayer();
    const GUID drawing = NewCube();
    ASSERT_TRUE(draw_->DestroyDrawing(&drawing));
    EXPECT_EQ(Named(drawing), nullptr);
    EXPECT_EQ(Named(layer)->numChildren(), 0u);
    // Asked of the scene manager, because OGRE only detaches objects when a node is destroyed: an
    // entity could outlive its node unseen.
    EXPECT_TRUE(sceneManager()->getMovableObjects("Entity").empty());
    EXPECT_FALSE(draw_->DestroyDrawing(&drawing));
    EXPECT_FALSE(draw_->DestroyDrawing(nullptr));
}

TEST_F(Draw3DTest, DestroyingALayerRemovesItsDrawingsAndNodeButKeepsTheCurrentId) {
    const GUID kept = NewLayer();
    // Goes into kept and is the one entity that must survive.
    NewCube();
    const GUID layer = NewLayer();
    const GUID a = NewCube();
    const GUID b = NewCube();
    ASSERT_TRUE(draw_->DestroyLayer(&layer));
    EXPECT_EQ(Named(layer), nullptr);
    EXPECT_EQ(Named(a), nullptr);
    EXPECT_EQ(Named(b), nullptr);
    // Three cubes were made and two of them went with the destroyed layer.
    EXPECT_EQ(sceneManager()->getMovableObjects("Entity").size(), 1u);
    EXPECT_NE(Named(kept), nullptr);
    EXPECT_FALSE(draw_->HasLayer(&layer));
    // The drawing's id must leave the registry with its layer, not just its node the scene.
    EXPECT_FALSE(draw_->DestroyDrawing(&a));
}

TEST_F(Draw3DTest, ShowingAHiddenLayerShowsEveryDrawingAgain) {
    const GUID layer = NewLayer();
    const GUID a = NewCube();
    const GUID b = NewCube();
    // Visibility is read from the attached object, since an OGRE scene node keeps no visible flag
    // of its own.
    auto entityOf = [&](const GUID& id) { return Named(id)->getAttachedObject(0); };
    ASSERT_TRUE(draw_->HideDrawing(&a, true));
    EXPECT_FALSE(entityOf(a)->getVisible());
    EXPECT_TRUE(entityOf(b)->getVisible());
    ASSERT_TRUE(draw_->HideLayer(&layer, true));
    EXPECT_FALSE(entityOf(a)->getVisible());
    EXPECT_FALSE(entityOf(b)->getVisible());
    // Hiding a drawing by itself is not remembered across this call: a was hidden on its own
    // before the layer was, and still comes back.
    ASSERT_TRUE(draw_->HideLayer(&layer, false));
    EXPECT_TRUE(entityOf(a)->getVisible());
    EXPECT_TRUE(entityOf(b)->getVisible());
    const GUID unknown = TAVRO::Platform::NewGuid();
    EXPECT_FALSE(draw_->HideLayer(&unknown, false));
    EXPECT_FALSE(draw_->HideDrawing(&unknown, false));
}

TEST_F(Draw3DTest, FactorBoundsAndBoundingBoxesReachTheNodes) {
    const GUID layer = NewLayer();
    const GUID drawing = NewCube();
    // The reference host's factor is a uniform scale, found by the node's name.
    ASSERT_TRUE(draw_->SetDrawingFactor(&drawing, 2.0));
    EXPECT_EQ(Named(drawing)->getScale(), Ogre::Vector3(2, 2, 2));
    // The layer node is the parent of the drawing node, so the scales multiply: 3 * 2 = 6, the
    // factor in the bounds below.
    ASSERT_TRUE(draw_->SetLayerFactor(&layer, 3.0));
    EXPECT_EQ(Named(layer)->getScale(), Ogre::Vector3(3, 3, 3));
    // The bounds below also rely on this refused factor leaving the drawing's scale at 2.
    EXPECT_FALSE(draw_->SetDrawingFactor(&drawing, -1.0)) << "the host's answer comes back";

    // The cube's mesh bounds (OGRE pads them a little), scaled by both factors.
    const Ogre::AxisAlignedBox& mesh =
        static_cast<Ogre::Entity*>(Named(drawing)->getAttachedObject(0))->getMesh()->getBounds();
    Point3 min, max;
    ASSERT_TRUE(draw_->GetDrawingBounds(&drawing, &min, &max));
    EXPECT_NEAR(min.x, 6 * mesh.getMinimum().x, 1e-4);
    EXPECT_NEAR(max.z, 6 * mesh.getMaximum().z, 1e-4);
    // Pins the mesh itself to a half size of about 0.5, so max.z above is about 3; without it, an
    // empty mesh box could satisfy the products.
    EXPECT_NEAR(mesh.getMaximum().z, 0.5, 0.02);
    // The layer holds just this one drawing, so its bounds are the drawing's bounds.
    ASSERT_TRUE(draw_->GetLayerBounds(&layer, &min, &max));
    EXPECT_NEAR(min.y, 6 * mesh.getMinimum().y, 1e-4);

    ASSERT_TRUE(draw_->ShowDrawingBoundingBox(&drawing, true));
    EXPECT_TRUE(Named(drawing)->getShowBoundingBox());
    ASSERT_TRUE(draw_->ShowLayerBoundingBox(&layer, true));
    EXPECT_TRUE(Named(layer)->getShowBoundingBox());
    ASSERT_TRUE(draw_->ShowLayerBoundingBox(&layer, false));
    EXPECT_FALSE(Named(layer)->getShowBoundingBox());
}

TEST_F(Draw3DTest, BoundsOfAnEmptyLayerFailAndWriteNothing) {
    const GUID layer = NewLayer();
    // Recognisable values, different for min and max, that would show any write by the failing
    // call.
    Point3 min{7, 7, 7};
    Point3 max{8, 8, 8};
    EXPECT_FALSE(draw_->GetLayerBounds(&layer, &min, &max));
    EXPECT_EQ(min.x, 7);
    EXPECT_EQ(max.z, 8);
    const GUID unknown = TAVRO::Platform::NewGuid();
    EXPECT_FALSE(draw_->GetDrawingBounds(&unknown, &min, &max));
}

// A node called "AppDrawingsRoot" below some other node is not the drawing root: the service
// fails cleanly instead of letting OGRE's lookup throw, and makes nothing.
TEST_F(Draw3DTest, DrawingRootNameTakenElsewhereFailsCleanly) {
    // Node names are unique within an OGRE scene manager, so this grandchild of the scene root
    // blocks the name for the service.
    Ogre::SceneNode* other = sceneManager()->getRootSceneNode()->createChildSceneNode("Other");
    other->createChildSceneNode("AppDrawingsRoot");
    const OgreCensus before = TakeCensus(*sceneManager());
    GUID layer{};
    EXPECT_FALSE(draw_->CreateLayer(&layer, true));
    EXPECT_EQ(TakeCensus(*sceneManager()), before);
    // Clearing still succeeds while the foreign node holds the name.
    EXPECT_TRUE(draw_->ClearAll());
}

// A drawing root left by an earlier service (or the host) directly below the scene root is taken
// over as it is.
TEST_F(Draw3DTest, ExistingDrawingRootBelowTheSceneRootIsTakenOver) {
    Ogre::SceneNode* root =
        sceneManager()->getRootSceneNode()->createChildSceneNode("AppDrawingsRoot");
    const GUID layer = NewLayer();
    EXPECT_EQ(Named(layer)->getParentSceneNode(), root);
}

// Layer and drawing nodes carry their id's registry form: unique names, so that OGRE removes
// them by name and the host's factor finds them.
TEST_F(Draw3DTest, NodesAreNamedByTheRegistryFormOfTheirIds) {
    const GUID layer = NewLayer();
    const GUID drawing = NewCube();
    EXPECT_EQ(Named(layer)->getName(), GuidToString(layer));
    EXPECT_EQ(Named(drawing)->getName(), GuidToString(drawing));
    // 32 hex digits, 4 hyphens and 2 braces make 38 characters.
    EXPECT_EQ(GuidToString(drawing).size(), 38u);
}

// A layer whose id is already the name of a drawing's node cannot have a node of its own: the
// creation fails and leaves the registry alone.
TEST_F(Draw3DTest, LayerIdEqualToADrawingIdFailsCleanly) {
    NewLayer();
    GUID drawing = NewCube();
    // No layer has this id yet, so the refusal comes from the node name, which the drawing already
    // uses.
    EXPECT_FALSE(draw_->CreateLayer(&drawing, true));
    EXPECT_FALSE(draw_->HasLayer(&drawing));
}

TEST_F(Draw3DTest, WithoutAHostEveryOperationFailsWithoutCrashing) {
    // Made while the host is still bound, so that the calls below fail for want of a host and not
    // because of unknown ids.
    const GUID layer = NewLayer();
    const GUID drawing = NewCube();
    BindDrawHost(nullptr);
    GUID id{};
    EXPECT_FALSE(draw_->CreateLayer(&id, true));
    EXPECT_FALSE(draw_->LoadModelDrawing(ModelPath("cube.obj"), &id));
    EXPECT_FALSE(draw_->DestroyDrawing(&drawing));
    EXPECT_FALSE(draw_->DestroyLayer(&layer));
    EXPECT_FALSE(draw_->SetLayerFactor(&layer, 2.0));
    Point3 min, max;
    EXPECT_FALSE(draw_->GetLayerBounds(&layer, &min, &max));
    // A well-formed matrix, so that the transform itself gives no reason to fail.
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_FALSE(draw_->SetLocalTransform(&drawing, identity));
    const TAVRO::APP::System::ColourBytes red{255, 0, 0, 255};
    EXPECT_FALSE(draw_->ColourNamedObject("x", 0, 0, &red, 0));
    EXPECT_FALSE(draw_->ClearAll()) << "the registries go, the scene cannot be cleared";
    BindDrawHost(host_.get());
    // Asked with the host back in place, so false here means that ClearAll emptied the registry
    // although it returned false.
    EXPECT_FALSE(draw_->HasLayer(&layer));
}

} // namespace
} // namespace TAVRO::Test
