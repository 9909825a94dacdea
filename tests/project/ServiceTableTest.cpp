// The manager's table holds the scene, camera and path services at their entries.
#include "project/CameraImp.h"
#include "project/PathImp.h"
#include "project/SceneImp.h"
#include "services/SingleInstance.h"

#include <TAVRO/APP/AppSystemTable.h>
#include <TAVRO/APP/ITVXAppManager.h>

#include <gtest/gtest.h>

namespace TAVRO::Test {
namespace {

using namespace TAVRO::APP::System;
using TAVRO::APP::SingleInstance;

TEST(ServiceTable, SceneCameraAndPathEntriesAreTheServicesSingleInstances) {
    const TAVRO::APP::AppSystemTable& table = *TAVRO::APP::GetAppManager()->GetSystem();
    EXPECT_EQ(table.pScene, SingleInstance<CSceneImp>::Get());
    EXPECT_EQ(table.pCamera, SingleInstance<CCameraImp>::Get());
    EXPECT_EQ(table.pPath, SingleInstance<CPathImp>::Get());
    // Entries 1, 2 and 9 of the table plug-ins index by position.
    const auto* entries = reinterpret_cast<void* const*>(&table);
    EXPECT_EQ(entries[1], static_cast<IScene*>(SingleInstance<CSceneImp>::Get()));
    EXPECT_EQ(entries[2], static_cast<ICamera*>(SingleInstance<CCameraImp>::Get()));
    EXPECT_EQ(entries[9], static_cast<IPath*>(SingleInstance<CPathImp>::Get()));
}

} // namespace
} // namespace TAVRO::Test
