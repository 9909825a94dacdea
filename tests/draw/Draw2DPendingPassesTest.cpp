// The passes of the elements' materials on the test OGRE: OGRE hashes new passes and deletes
// dead ones only when the render queues are cleared, which a frame does; the service does it
// itself after every 256 materials made or removed, never while a scene renders.

#include "Draw2DFixture.h"

#include <OgrePass.h>
#include <OgreRenderQueue.h>
#include <OgreRenderQueueListener.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace TAVRO::Test {
namespace {

std::size_t DeadPasses() {
    return Ogre::Pass::getPassGraveyard().size();
}

class Draw2DPendingPassesTest : public Draw2DTest {
protected:
    void SetUp() override {
        Draw2DTest::SetUp();
        // Whatever earlier work left is gone before counting starts.
        sceneManager()->getRenderQueue()->clear();
    }

    std::vector<GUID> MakeImages(std::size_t count) {
        const ScreenImageDesc desc = Image(0.1, 0.1, 0.2, 0.2);
        std::vector<GUID> ids(count);
        for (GUID& id : ids) {
            EXPECT_TRUE(tools_->CreateImageElementNoTransform(&desc, &id, 1.0));
        }
        return ids;
    }
};

TEST_F(Draw2DPendingPassesTest, PendingPassesDoNotPileUpWithoutFrames) {
    std::size_t mostNew = 0;
    const ScreenImageDesc desc = Image(0.1, 0.1, 0.2, 0.2);
    std::vector<GUID> ids(700);
    for (GUID& id : ids) {
        ASSERT_TRUE(tools_->CreateImageElementNoTransform(&desc, &id, 1.0));
        mostNew = std::max(mostNew, Ogre::Pass::getDirtyHashList().size());
    }
    std::size_t mostDead = 0;
    for (const GUID& id : ids) {
        ASSERT_TRUE(tools_->DestroyElement(&id));
        mostDead = std::max(mostDead, DeadPasses());
    }
    EXPECT_GE(mostNew, 200u) << "new passes wait for a clean-up";
    EXPECT_LE(mostNew, 256u);
    EXPECT_GE(mostDead, 200u) << "dead passes wait for a clean-up";
    EXPECT_LE(mostDead, 256u);
}

// Runs `body` once, while the scene renders its first render queue.
class DuringRendering : public Ogre::RenderQueueListener {
public:
    explicit DuringRendering(std::function<void()> body) : body_(std::move(body)) {}
    void renderQueueStarted(Ogre::uint8, const Ogre::String&, bool&) override {
        if (body_) {
            std::function<void()> body = std::move(body_);
            body_ = nullptr;
            body();
        }
    }

private:
    std::function<void()> body_;
};

TEST_F(Draw2DPendingPassesTest, NoCleanUpWhileTheSceneRenders) {
    // A hidden layer: its panels are not queued, so they may go while the scene renders.
    ASSERT_TRUE(tools_->CreateLayer("Hidden", true, 0));
    ASSERT_TRUE(tools_->HideLayer("Hidden", true));
    // 256 made clean up once; 255 destroyed wait for the next clean-up.
    const std::vector<GUID> ids = MakeImages(256);
    for (std::size_t i = 0; i < 255; ++i) {
        ASSERT_TRUE(tools_->DestroyElement(&ids[i]));
    }
    ASSERT_EQ(DeadPasses(), 255u);

    // The frame deletes the dead passes when it starts; the 256th removal comes after that.
    std::size_t deadBefore = 0;
    std::size_t deadAfter = 0;
    DuringRendering listener([&] {
        deadBefore = DeadPasses();
        EXPECT_TRUE(tools_->DestroyElement(&ids[255]));
        deadAfter = DeadPasses();
    });
    sceneManager()->addRenderQueueListener(&listener);
    RenderView();
    sceneManager()->removeRenderQueueListener(&listener);
    EXPECT_EQ(deadAfter, deadBefore + 1) << "nothing is deleted while the scene renders";
    EXPECT_EQ(Element(ids[255]), nullptr);

    // The next element made outside rendering cleans up.
    ASSERT_EQ(MakeImages(1).size(), 1u);
    EXPECT_EQ(DeadPasses(), 0u);
}

} // namespace
} // namespace TAVRO::Test
