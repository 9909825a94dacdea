// The resource collector of model drawings on the real scene: what ReleaseRecorded destroys and
// removes, in its guarded steps, and that a model drawing takes exactly what the host recorded.

#include "Draw3DFixture.h"

#include "draw/OgreResourceCollector.h"

namespace TAVRO::Test {
namespace {

using TAVRO::APP::System::COgreResourceCollector_I3DDrawTools_DrawingsNode;

class Draw3DCollector : public Draw3DTest {
protected:
    Ogre::ManualObject* AttachedManualObject(const std::string& name) {
        Ogre::ManualObject* object = sceneManager()->createManualObject(name);
        sceneManager()->getRootSceneNode()->createChildSceneNode()->attachObject(object);
        return object;
    }
    Ogre::MaterialPtr Material(const std::string& name) {
        return Ogre::MaterialManager::getSingleton().create(name, ogre().resourceGroup());
    }
    Ogre::TexturePtr Texture(const std::string& name) {
        return Ogre::TextureManager::getSingleton().createManual(
            name, ogre().resourceGroup(), Ogre::TEX_TYPE_2D, 4, 4, 0, Ogre::PF_BYTE_RGBA);
    }
    Ogre::MeshPtr Mesh(const std::string& name) {
        return Ogre::MeshManager::getSingleton().createManual(name, ogre().resourceGroup());
    }

    COgreResourceCollector_I3DDrawTools_DrawingsNode collector_;
};

bool AllListsEmpty(const COgreResourceCollector_I3DDrawTools_DrawingsNode& c) {
    return c.BillboardSets().empty() && c.TextureNames().empty() && c.ManualObjects().empty() &&
           c.SecondTextureNames().empty() && c.EarlyManualObjects().empty() &&
           c.Entities().empty() && c.MaterialNames().empty() && c.MeshNames().empty();
}

TEST_F(Draw3DCollector, ReleasesEveryRecordedObjectAndResource) {
    collector_.AddEarlyManualObject(nullptr);
    collector_.AddEarlyManualObject(AttachedManualObject("early"));
    collector_.AddManualObject(AttachedManualObject("late"));
    Ogre::BillboardSet* set = sceneManager()->createBillboardSet("set");
    sceneManager()->getRootSceneNode()->attachObject(set);
    collector_.AddBillboardSet(set);
    Mesh("recorded mesh");
    collector_.AddMeshName("recorded mesh");
    Ogre::Entity* entity = sceneManager()->createEntity("entity", Ogre::SceneManager::PT_CUBE);
    collector_.AddEntity(entity);
    Material("recorded material");
    collector_.AddMaterialName("recorded material");
    collector_.AddMaterialName("material OGRE no longer has");
    Texture("twice");
    collector_.AddTextureName("twice");
    collector_.AddSecondTextureName("twice");

    EXPECT_TRUE(collector_.ReleaseRecorded());
    EXPECT_TRUE(AllListsEmpty(collector_));
    EXPECT_FALSE(sceneManager()->hasManualObject("early"));
    EXPECT_FALSE(sceneManager()->hasManualObject("late"));
    EXPECT_FALSE(sceneManager()->hasBillboardSet("set"));
    EXPECT_FALSE(sceneManager()->hasEntity("entity"));
    EXPECT_FALSE(Ogre::MeshManager::getSingleton().resourceExists("recorded mesh"));
    EXPECT_FALSE(Ogre::MaterialManager::getSingleton().resourceExists("recorded material"));
    EXPECT_FALSE(Ogre::TextureManager::getSingleton().resourceExists("twice"));
}

// A mesh name is handed to OGRE's removal whether OGRE has the mesh or not: an unknown one makes
// OGRE throw, which turns the result false, and the entries after it are still released.
TEST_F(Draw3DCollector, UnknownMeshNameFailsTheReleaseButNotTheRest) {
    collector_.AddMeshName("mesh OGRE never had");
    Mesh("known mesh");
    collector_.AddMeshName("known mesh");
    collector_.AddEntity(sceneManager()->createEntity("entity", Ogre::SceneManager::PT_CUBE));
    Material("material");
    collector_.AddMaterialName("material");
    EXPECT_FALSE(collector_.ReleaseRecorded());
    EXPECT_TRUE(AllListsEmpty(collector_));
    EXPECT_FALSE(Ogre::MeshManager::getSingleton().resourceExists("known mesh"));
    EXPECT_FALSE(sceneManager()->hasEntity("entity"));
    EXPECT_FALSE(Ogre::MaterialManager::getSingleton().resourceExists("material"));
}

// A scene node whose detaching of objects throws, as a node of a host might.
class RefusingNode : public Ogre::SceneNode {
public:
    explicit RefusingNode(Ogre::SceneManager* creator) : Ogre::SceneNode(creator) {}
    void detachObject(Ogre::MovableObject*) override {
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALID_STATE, "refused", "RefusingNode");
    }
};

// A manual object whose detaching throws is neither destroyed nor retried; the entries after it
// are still released.
TEST_F(Draw3DCollector, ObjectWhoseDetachThrowsIsLeftAndTheRestReleased) {
    Ogre::ManualObject* stuck = sceneManager()->createManualObject("stuck");
    RefusingNode refusing(sceneManager());
    stuck->_notifyAttached(&refusing);
    collector_.AddManualObject(stuck);
    collector_.AddManualObject(AttachedManualObject("after"));
    Material("material");
    collector_.AddMaterialName("material");

    EXPECT_FALSE(collector_.ReleaseRecorded());
    EXPECT_TRUE(AllListsEmpty(collector_));
    EXPECT_TRUE(sceneManager()->hasManualObject("stuck"));
    EXPECT_FALSE(sceneManager()->hasManualObject("after"));
    EXPECT_FALSE(Ogre::MaterialManager::getSingleton().resourceExists("material"));
    stuck->_notifyAttached(nullptr);
}

TEST_F(Draw3DCollector, WithoutASceneNothingIsReleasedButTheListsEmpty) {
    collector_.AddManualObject(AttachedManualObject("kept"));
    Material("kept material");
    collector_.AddMaterialName("kept material");
    BindDrawHost(nullptr);
    EXPECT_FALSE(collector_.ReleaseRecorded());
    EXPECT_TRUE(AllListsEmpty(collector_));
    EXPECT_TRUE(sceneManager()->hasManualObject("kept"));
    EXPECT_TRUE(Ogre::MaterialManager::getSingleton().resourceExists("kept material"));
}

// Destroying a model drawing destroys what the host recorded for it, and only that: an object
// someone else attached to the drawing's node is detached but survives, and so do resources the
// drawing did not make.
TEST_F(Draw3DCollector, ModelDrawingDestroysExactlyWhatTheHostRecorded) {
    const GUID layer = NewLayer();
    const OgreCensus before = TakeCensus(*sceneManager());
    const GUID drawing = NewCube();
    Ogre::SceneNode* node = Named(drawing);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->numAttachedObjects(), 1u);
    const std::string loadedMesh =
        static_cast<Ogre::Entity*>(node->getAttachedObject(0))->getMesh()->getName();
    Ogre::Entity* stranger = sceneManager()->createEntity("stranger", Ogre::SceneManager::PT_CUBE);
    node->attachObject(stranger);

    ASSERT_TRUE(draw_->DestroyDrawing(&drawing));
    EXPECT_EQ(Named(drawing), nullptr);
    EXPECT_FALSE(Ogre::MeshManager::getSingleton().resourceExists(loadedMesh));
    ASSERT_TRUE(sceneManager()->hasEntity("stranger"));
    EXPECT_FALSE(stranger->isAttached());
    sceneManager()->destroyEntity(stranger);
    // The stranger's prefab mesh is the only resource that may have come and stayed.
    OgreCensus after = TakeCensus(*sceneManager());
    OgreCensus expected = before;
    after.meshes.erase("Prefab_Cube");
    expected.meshes.erase("Prefab_Cube");
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(draw_->HasLayer(&layer));
}

} // namespace
} // namespace TAVRO::Test
