/*
 * Checks the identity and lifetime of what the application manager hands out: the manager itself,
 * its service table and its tools object. The expected pointers come from SingleInstance, so each
 * accessor is compared with an independent route to the same object. The library's manager
 * outlives each test, so a host set on it stays until it is cleared. The tests therefore depend on
 * order: the first needs an untouched manager, and the last expects its host to be null again.
 */
#include "app/TVXAppManagerImp.h"
#include "app/ToolsFromAppSysImp.h"
#include "draw/2DDrawToolsImp.h"
#include "draw/3DDrawToolsImp.h"
#include "message/ErrorImp.h"
#include "message/MessageImp.h"
#include "project/CameraImp.h"
#include "project/PathImp.h"
#include "project/ProjectImp.h"
#include "project/SceneImp.h"
#include "services/SingleInstance.h"
#include "story/StoryImp.h"
#include "support/MockAppHost.h"
#include "tools/ToolsImp.h"
#include "tools/WaitingResourceManager.h"

#include <TAVRO/APP/AppSystemTable.h>
#include <TAVRO/APP/ITVXAppManager.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace TAVRO::Test {
namespace {

using APP::GetAppManager;

// Runs first in this program: nothing has set a host on the library's manager yet.
TEST(AppManager, HostIsNullUntilSetAndSetHostNullClearsIt) {
    EXPECT_EQ(GetAppManager()->GetHost(), nullptr);
    testing::NiceMock<MockAppHost> host;
    GetAppManager()->SetHost(&host);
    EXPECT_EQ(GetAppManager()->GetHost(), &host);
    // The mock host is local to this test, so the manager must drop the pointer before the mock is
    // destroyed.
    GetAppManager()->SetHost(nullptr);
    EXPECT_EQ(GetAppManager()->GetHost(), nullptr);
}

TEST(AppManager, EveryCallReturnsTheSameManagerTableAndToolsObject) {
    APP::ITVXAppManager* manager = GetAppManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(GetAppManager(), manager);
    EXPECT_EQ(manager, APP::SingleInstance<APP::CTVXAppManagerImp>::Get());

    APP::AppSystemTable* table = manager->GetSystem();
    // Copies the contents, not the pointer: comparing the table with itself could not show that a
    // second GetSystem call had changed an entry.
    const APP::AppSystemTable before = *table;
    EXPECT_EQ(manager->GetSystem(), table);
    EXPECT_EQ(std::memcmp(&before, manager->GetSystem(), sizeof before), 0);

    APP::IToolsFromAppSys* tools = manager->GetToolsFromAppSys();
    EXPECT_NE(tools, nullptr);
    EXPECT_EQ(manager->GetToolsFromAppSys(), tools);
    EXPECT_EQ(tools, APP::SingleInstance<APP::CToolsFromAppSysImp>::Get());
}

// The table holds the very objects that the services' own accessors hand out, each at its
// index; the error object is the last entry.
TEST(AppManager, TableEntriesAreTheServicesSingleInstances) {
    using namespace APP::System;
    // Views the table as a plain array of pointers, so the test checks positions rather than field
    // names. Reordering two fields would fail here even if all code using the names still
    // compiled.
    const auto* entries = reinterpret_cast<void* const*>(GetAppManager()->GetSystem());
    // Each object is cast to its interface before it becomes void*, because a base class may sit
    // at a different address than the whole object, and the table holds interface pointers.
    const struct {
        int index;
        void* service;
    } expected[] = {
        {0, static_cast<IProject*>(APP::SingleInstance<CProjectImp>::Get())},
        {1, static_cast<IScene*>(APP::SingleInstance<CSceneImp>::Get())},
        {2, static_cast<ICamera*>(APP::SingleInstance<CCameraImp>::Get())},
        {3, static_cast<IStory*>(APP::SingleInstance<CStoryImp>::Get())},
        {4, static_cast<I2DDrawTools*>(APP::SingleInstance<C2DDrawToolsImp>::Get())},
        {5, static_cast<I3DDrawTools*>(APP::SingleInstance<C3DDrawToolsImp>::Get())},
        {6, static_cast<IMessage*>(APP::SingleInstance<CMessageImp>::Get())},
        {7, static_cast<ITools*>(APP::SingleInstance<CToolsImp>::Get())},
        {8, static_cast<IWaitingResourceManager*>(
                APP::SingleInstance<CWaitingResourceManager>::Get())},
        {9, static_cast<IPath*>(APP::SingleInstance<CPathImp>::Get())},
        {10, static_cast<IError*>(APP::SingleInstance<CErrorImp>::Get())},
    };
    for (const auto& e : expected) {
        EXPECT_NE(e.service, nullptr);
        EXPECT_EQ(entries[e.index], e.service) << "index " << e.index;
    }
}

// A second manager (as tests make them) shares the services but keeps its own host and lists.
TEST(AppManager, SeparateManagerSharesServicesButNotTheHost) {
    APP::CTVXAppManagerImp other;
    testing::NiceMock<MockAppHost> host;
    other.SetHost(&host);
    // Compares the entries, not the addresses of the two tables, since only the services have to
    // be shared.
    EXPECT_EQ(
        std::memcmp(other.GetSystem(), GetAppManager()->GetSystem(), sizeof(APP::AppSystemTable)),
        0);
    EXPECT_EQ(other.GetToolsFromAppSys(), GetAppManager()->GetToolsFromAppSys());
    // The host set on the second manager must not show up here. Null also relies on earlier tests
    // having cleared this manager's host.
    EXPECT_EQ(GetAppManager()->GetHost(), nullptr);
}

} // namespace
} // namespace TAVRO::Test
