// ClearAll on the real scene, directly and through the host's tools entry point (slot 10).

#include "Draw3DFixture.h"

#include "services/SingleInstance.h"

#include <TAVRO/APP/AppSystemTable.h>
#include <TAVRO/APP/IToolsFromAppSys.h>

namespace TAVRO::Test {
namespace {

TEST_F(Draw3DTest, ClearAllLeavesNothingOfTheServiceInOgre) {
    const OgreCensus before = TakeCensus(*sceneManager());
    const GUID first = NewLayer();
    NewCube();
    NewCube();
    const GUID second = NewLayer();
    NewCube();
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
    ASSERT_NE(Named(again), nullptr);
    EXPECT_EQ(Named(again)->getParentSceneNode()->getName(), "AppDrawingsRoot");
}

TEST_F(Draw3DTest, ClearAllWithoutADrawingRootDoesNothing) {
    const OgreCensus before = TakeCensus(*sceneManager());
    EXPECT_TRUE(draw_->ClearAll());
    EXPECT_EQ(TakeCensus(*sceneManager()), before);
    EXPECT_FALSE(sceneManager()->hasSceneNode("AppDrawingsRoot"));
    NewLayer();
    ASSERT_TRUE(draw_->ClearAll());
    EXPECT_TRUE(draw_->ClearAll()) << "a second clear finds no root";
}

TEST_F(Draw3DTest, ToolsSlotTenClearsTheServiceOfTheTable) {
    auto* service = TAVRO::APP::SingleInstance<C3DDrawToolsImp>::Get();
    GUID layer{};
    ASSERT_TRUE(service->CreateLayer(&layer, true));
    ASSERT_TRUE(sceneManager()->hasSceneNode("AppDrawingsRoot"));
    EXPECT_TRUE(TAVRO::APP::GetAppManager()->GetToolsFromAppSys()->ClearAll3DDrawings());
    EXPECT_FALSE(sceneManager()->hasSceneNode("AppDrawingsRoot"));
    EXPECT_FALSE(service->HasLayer(&layer));
    EXPECT_EQ(TAVRO::APP::GetAppManager()->GetSystem()->p3DDrawTools,
              static_cast<TAVRO::APP::System::I3DDrawTools*>(service));
}

} // namespace
} // namespace TAVRO::Test
