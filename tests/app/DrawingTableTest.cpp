// The drawing services as the manager hands them out: the service table's entries and the host's
// entry points that clear them (IToolsFromAppSys), on the real OGRE fixture.

#include "draw/Draw2DFixture.h"
#include "draw/Draw3DFixture.h"

#include "services/SingleInstance.h"

#include <TAVRO/APP/AppSystemTable.h>
#include <TAVRO/APP/ITVXAppManager.h>
#include <TAVRO/APP/IToolsFromAppSys.h>

namespace TAVRO::Test {
namespace {

// The service table's entry 4 is the service, and the host's entry point DestroyAll2DLayers
// destroys its layers.
TEST_F(Draw2DTest, HostEntryPointDestroysAllLayersOfTheTableService) {
    TAVRO::APP::System::I2DDrawTools* service =
        TAVRO::APP::GetAppManager()->GetSystem()->p2DDrawTools;
    ASSERT_EQ(service, TAVRO::APP::SingleInstance<C2DDrawToolsImp>::Get());
    ASSERT_TRUE(service->CreateLayer("TableLayer", true, 2));
    GUID id{};
    const ScreenImageDesc image = Image(0.1, 0.1, 0.2, 0.2);
    ASSERT_TRUE(service->CreateImageElementNoTransform(&image, &id, 1.0));
    ASSERT_NE(Ogre::OverlayManager::getSingleton().getByName("TableLayer"), nullptr);

    EXPECT_TRUE(TAVRO::APP::GetAppManager()->GetToolsFromAppSys()->DestroyAll2DLayers());
    EXPECT_EQ(Ogre::OverlayManager::getSingleton().getByName("TableLayer"), nullptr);
    EXPECT_FALSE(service->HasLayer("TableLayer"));
}

// The table's entry 5 is the service, and the host's tools entry point (slot 10) clears it.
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
