// The host calls of LoadModelDrawing, in order: the four scoped host states around the load, the
// collector installed for it and the earlier one put back, and what a refused load leaves.

#include "Draw3DFixture.h"

#include "support/WithMockHost.h"

namespace TAVRO::Test {
namespace {

using testing::_;
using testing::DoAll;
using testing::InSequence;
using testing::Invoke;
using testing::Return;
using testing::SetArgReferee;

// Pairs the mocked host with a real OGRE scene, so a test can check both the calls that draw_
// makes and the nodes and entities they leave behind.
class Draw3DModelProtocol
    : public TAVRO::Test::WithMockHost<TAVRO::Test::OgreTest, TAVRO::Test::BindForDrawing> {
protected:
    void SetUp() override {
        WithMockHost::SetUp();
        ON_CALL(host, GetSceneManager()).WillByDefault(Return(sceneManager()));
        // The resolved path differs from the requested one, so the load expectation can tell which
        // argument carries which. ON_CALL sets only a default, which a test may replace later.
        ON_CALL(host, ResolveModelPath(_, _))
            .WillByDefault(DoAll(SetArgReferee<1>("/models/resolved.obj"), Return(true)));
        ASSERT_TRUE(draw_.CreateLayer(&layer_, true));
    }

    C3DDrawToolsImp draw_;
    GUID layer_{};
};

TEST_F(Draw3DModelProtocol, LoadRunsInsideTheScopedStatesWithItsOwnCollector) {
    // A marker address that is only compared and must never be dereferenced. It is set before the
    // expectations exist, so this call does not count in the sequence.
    TAVRO::APP::System::IOgreResourceCollector* earlier =
        reinterpret_cast<TAVRO::APP::System::IOgreResourceCollector*>(0x1000);
    host.SetResourceCollector(earlier);
    TAVRO::APP::System::IOgreResourceCollector* during = nullptr;
    {
        // Ties every expectation in this block into one order. Each push returns a different
        // token, so a restore that is out of order or handed another state's token fails: 11, 12,
        // 13, 14 go in and 14, 13, 12, 11 come back.
        InSequence order;
        EXPECT_CALL(host, ResolveModelPath("model.obj", _));
        EXPECT_CALL(host, PushRenderStyleUser()).WillOnce(Return(11));
        EXPECT_CALL(host, PushTexMapUser()).WillOnce(Return(12));
        EXPECT_CALL(host, SkipWaiting()).WillOnce(Return(13));
        EXPECT_CALL(host, ShieldOffProgressTrace()).WillOnce(Return(14));
        EXPECT_CALL(host, GetResourceCollector());
        // Ne(earlier) keeps this expectation from matching the call that puts the earlier
        // collector back. The saved pointer lets the load below report its entity as a host would.
        EXPECT_CALL(host, SetResourceCollector(testing::Ne(earlier)))
            .WillOnce(testing::SaveArg<0>(&during));
        EXPECT_CALL(host, LoadModelIntoNode("model.obj", "/models/resolved.obj", _, 0))
            .WillOnce(
                Invoke([&](const std::string&, const std::string&, Ogre::SceneNode* node, int32_t) {
                    EXPECT_NE(during, nullptr);
                    Ogre::Entity* entity =
                        sceneManager()->createEntity("loaded", Ogre::SceneManager::PT_CUBE);
                    node->attachObject(entity);
                    if (during != nullptr) {
                        during->AddEntity(entity);
                    }
                    return true;
                }));
        EXPECT_CALL(host, SetResourceCollector(earlier));
        EXPECT_CALL(host, RestoreProgressTrace(14));
        EXPECT_CALL(host, RestoreWaiting(13));
        EXPECT_CALL(host, PopTexMapUser(12));
        EXPECT_CALL(host, PopRenderStyleUser(11));
    }
    GUID drawing{};
    ASSERT_TRUE(draw_.LoadModelDrawing("model.obj", &drawing));
    ASSERT_NE(during, nullptr);
    // Checks the sequence now and drops it, so host calls made by DestroyDrawing are not held to
    // it. The ON_CALL defaults stay in force.
    testing::Mock::VerifyAndClearExpectations(&host);

    ASSERT_TRUE(draw_.DestroyDrawing(&drawing));
    // Destroying a scene node only detaches its entities, so this fails if the drawing removes its
    // node but not the loaded entity.
    EXPECT_FALSE(sceneManager()->hasEntity("loaded"));
}

// A refused load (or one that throws) puts the states and the collector back, and removes the
// drawing's node with whatever the host attached to it before refusing.
TEST_F(Draw3DModelProtocol, RefusedOrThrowingLoadLeavesNothingBehind) {
    Ogre::SceneNode* layerNode =
        sceneManager()->getSceneNode(TAVRO::Platform::GuidToString(layer_));
    // The two actions also limit the calls to two: the first attempt attaches an entity and
    // returns false, the second throws. A third call would fail the test, so the unresolved path
    // at the end must be refused before the host is asked to load.
    EXPECT_CALL(host, LoadModelIntoNode(_, _, _, _))
        .WillOnce(Invoke([&](const std::string&, const std::string&, Ogre::SceneNode* node,
                             int32_t) {
            node->attachObject(sceneManager()->createEntity("half", Ogre::SceneManager::PT_CUBE));
            return false;
        }))
        .WillOnce(Invoke([](const std::string&, const std::string&, Ogre::SceneNode*,
                            int32_t) -> bool { throw std::runtime_error("host failure"); }));
    for (int attempt = 0; attempt < 2; ++attempt) {
        GUID drawing{};
        EXPECT_FALSE(draw_.LoadModelDrawing("model.obj", &drawing));
        EXPECT_EQ(layerNode->numChildren(), 0u);
        EXPECT_FALSE(sceneManager()->hasEntity("half"));
        EXPECT_EQ(host.GetResourceCollector(), nullptr);
        // The id left by a refused load must not name a drawing that can be destroyed.
        EXPECT_FALSE(draw_.DestroyDrawing(&drawing));
    }

    // The newest ON_CALL wins, so this replaces the fixture's successful resolution.
    ON_CALL(host, ResolveModelPath(_, _)).WillByDefault(Return(false));
    GUID drawing{};
    EXPECT_FALSE(draw_.LoadModelDrawing("model.obj", &drawing));
    EXPECT_EQ(layerNode->numChildren(), 0u);
}

} // namespace
} // namespace TAVRO::Test
