// Scene nodes addressed by name, on the real scene of the OGRE fixture.
#include "project/HostedTest.h"

#include "project/SceneImp.h"
#include "services/SingleInstance.h"

#include <OGRE/Ogre.h>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::SingleInstance;
using TAVRO::APP::System::CSceneImp;
using testing::_;
using testing::DoAll;
using testing::Return;
using testing::SetArgReferee;

// Ogre applies a node's visibility to the objects attached to it, so root and child carry one
// object each, and the tests read visibility from those objects.
class SceneNodeTest : public HostedOgreTest {
protected:
    // The base goes first, since the lines after it need its scene manager. ON_CALL only sets a
    // default, so a test that never causes the call still passes.
    void SetUp() override {
        HostedOgreTest::SetUp();
        ON_CALL(host, GetSceneManager()).WillByDefault(Return(sceneManager()));
        root_ = sceneManager()->getRootSceneNode();
        rootObject_ = sceneManager()->createManualObject("RootObject");
        root_->attachObject(rootObject_);
        child_ = root_->createChildSceneNode("ChildNode");
        childObject_ = sceneManager()->createManualObject("ChildObject");
        child_->attachObject(childObject_);
    }

    // The host knows the child node by its name.
    void HostFindsChild() {
        // The host returns the node through its second parameter, a reference, and reports success
        // separately; both have to be supplied.
        ON_CALL(host, FindSceneNode("ChildNode", _))
            .WillByDefault(DoAll(SetArgReferee<1>(child_), Return(true)));
    }

    CSceneImp& scene() { return *SingleInstance<CSceneImp>::Get(); }

    // Plain pointers without ownership: the scene manager created the nodes and objects and
    // destroys them.
    Ogre::SceneNode* root_ = nullptr;
    Ogre::SceneNode* child_ = nullptr;
    Ogre::ManualObject* rootObject_ = nullptr;
    Ogre::ManualObject* childObject_ = nullptr;
};

TEST_F(SceneNodeTest, EmptyNameHidesTheRootNodeWithoutAskingTheHostToFindIt) {
    EXPECT_CALL(host, FindSceneNode(_, _)).Times(0);

    // The second argument is true to hide and false to show; the third extends the change to the
    // child nodes.
    ASSERT_TRUE(scene().SetVisibleByName("", true, false));
    EXPECT_FALSE(rootObject_->getVisible());
    EXPECT_TRUE(childObject_->getVisible()) << "no cascade: the child keeps its visibility";

    ASSERT_TRUE(scene().SetVisibleByName("", true, true));
    EXPECT_FALSE(childObject_->getVisible());

    // Showing with the cascade brings back both objects, which the two calls before had hidden.
    ASSERT_TRUE(scene().SetVisibleByName("", false, true));
    EXPECT_TRUE(rootObject_->getVisible());
    EXPECT_TRUE(childObject_->getVisible());
}

TEST_F(SceneNodeTest, NamedNodeFoundByTheHostIsShownAndHidden) {
    HostFindsChild();

    ASSERT_TRUE(scene().SetVisibleByName("ChildNode", true, true));
    EXPECT_FALSE(childObject_->getVisible());
    // The change goes to the named node, not up to its parent.
    EXPECT_TRUE(rootObject_->getVisible());

    ASSERT_TRUE(scene().SetVisibleByName("ChildNode", false, false));
    EXPECT_TRUE(childObject_->getVisible());
}

TEST_F(SceneNodeTest, BoundingBoxFlagIsSetOnTheAddressedNode) {
    HostFindsChild();

    ASSERT_TRUE(scene().ShowBoundingBoxByName("", true));
    EXPECT_TRUE(root_->getShowBoundingBox());
    // Unlike visibility, this flag has no cascade argument: setting or clearing it on the root
    // leaves the child's own flag alone, as the last check confirms in the other direction.
    EXPECT_FALSE(child_->getShowBoundingBox());

    ASSERT_TRUE(scene().ShowBoundingBoxByName("ChildNode", true));
    EXPECT_TRUE(child_->getShowBoundingBox());
    ASSERT_TRUE(scene().ShowBoundingBoxByName("", false));
    EXPECT_FALSE(root_->getShowBoundingBox());
    EXPECT_TRUE(child_->getShowBoundingBox());
}

TEST_F(SceneNodeTest, ApplyFactorHandsTheHostTheNodesOwnNameAndReturnsItsAnswer) {
    HostFindsChild();
    // An empty name is resolved to the root node first, and the host then gets that node's real
    // name rather than the empty text. The negative factor must arrive unchanged, and the two
    // opposite answers show that the result is the host's.
    EXPECT_CALL(host, ApplyNodeFactor(root_->getName(), 0.25)).WillOnce(Return(true));
    EXPECT_CALL(host, ApplyNodeFactor("ChildNode", -3.5)).WillOnce(Return(false));

    EXPECT_TRUE(scene().ApplyFactorByName("", 0.25));
    EXPECT_FALSE(scene().ApplyFactorByName("ChildNode", -3.5));
}

// Every way of not finding a node fails all three operations and touches no node.
TEST_F(SceneNodeTest, NodeNotFoundFailsEveryNodeOperation) {
    ON_CALL(host, FindSceneNode("Unknown", _)).WillByDefault(Return(false));
    // True with a null node must count as not found, so the scene has to check the pointer as well
    // as the result.
    ON_CALL(host, FindSceneNode("NullNode", _))
        .WillByDefault(DoAll(SetArgReferee<1>(nullptr), Return(true)));
    EXPECT_CALL(host, ApplyNodeFactor(_, _)).Times(0);

    struct Case {
        const char* what;
        std::string name;
        bool withSceneManager;
    };
    const Case cases[] = {
        {"host does not know the name", "Unknown", true},
        {"host answers true with a null node", "NullNode", true},
        {"empty name without a scene manager", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This default stays in place for later rounds, so the case without a scene manager has to
        // remain last in the table.
        if (!c.withSceneManager) {
            ON_CALL(host, GetSceneManager()).WillByDefault(Return(nullptr));
        }
        EXPECT_FALSE(scene().SetVisibleByName(c.name, true, true));
        EXPECT_FALSE(scene().ShowBoundingBoxByName(c.name, true));
        EXPECT_FALSE(scene().ApplyFactorByName(c.name, 1.0));
    }
    // Checked once after all cases: each call asked to hide or to show a box, so one that reached
    // a node would have left a trace here.
    EXPECT_TRUE(rootObject_->getVisible());
    EXPECT_TRUE(childObject_->getVisible());
    EXPECT_FALSE(root_->getShowBoundingBox());
    EXPECT_FALSE(child_->getShowBoundingBox());
}

} // namespace
} // namespace TAVRO::Test
