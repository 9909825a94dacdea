// ClearAll on the real scene.

#include "Draw3DFixture.h"

namespace TAVRO::Test {
namespace {

// The census is taken before the first layer exists, so matching it again requires the drawing
// root to go as well as both layers and the three cubes.
TEST_F(Draw3DTest, ClearAllLeavesNothingOfTheServiceInOgre) {
    const OgreCensus before = TakeCensus(*sceneManager());
    const GUID first = NewLayer();
    NewCube();
    NewCube();
    const GUID second = NewLayer();
    NewCube();
    // Proves the census notices what was just made; otherwise the equality after ClearAll would
    // hold even if nothing were removed.
    ASSERT_NE(TakeCensus(*sceneManager()), before);

    ASSERT_TRUE(draw_->ClearAll());
    EXPECT_EQ(TakeCensus(*sceneManager()), before);
    EXPECT_FALSE(sceneManager()->hasSceneNode("AppDrawingsRoot"));
    EXPECT_FALSE(draw_->HasLayer(&first));
    EXPECT_FALSE(draw_->HasLayer(&second));
    GUID current{};
    EXPECT_FALSE(draw_->GetCurrentLayer(&current));

    // The next layer makes a new root.
    const GUID again = NewLayer();
    // Has to stop the test on a null node, because the next line dereferences it.
    ASSERT_NE(Named(again), nullptr);
    EXPECT_EQ(Named(again)->getParentSceneNode()->getName(), "AppDrawingsRoot");
}

TEST_F(Draw3DTest, ClearAllWithoutADrawingRootDoesNothing) {
    const OgreCensus before = TakeCensus(*sceneManager());
    EXPECT_TRUE(draw_->ClearAll());
    EXPECT_EQ(TakeCensus(*sceneManager()), before);
    EXPECT_FALSE(sceneManager()->hasSceneNode("AppDrawingsRoot"));
    // Making a layer brings the root into being, so the first clear below has one to remove and
    // the second meets the state that clear left.
    NewLayer();
    ASSERT_TRUE(draw_->ClearAll());
    EXPECT_TRUE(draw_->ClearAll()) << "a second clear finds no root";
}

} // namespace
} // namespace TAVRO::Test
