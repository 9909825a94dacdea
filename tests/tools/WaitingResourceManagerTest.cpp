// CWaitingResourceManager over the tools library's waiting resources.

#include "support/WithMockHost.h"

#include "tools/WaitingResourceManager.h"

#include <TAVRO/PLATFORM/Guid.h>
#include <TAVRO/TOOLS/CWaitingResourceApp.h>

#include <chrono>
#include <thread>

namespace TAVRO::Test {
namespace {

using namespace APP;
using namespace APP::System;

using ::testing::Return;

// A name no other test or process uses.
std::string FreshName() {
    return "tools-test-" + Platform::GuidToString(Platform::NewGuid());
}

TEST(WaitingResourceManager, ReleasingNullIsFalse) {
    CWaitingResourceManager manager;
    EXPECT_FALSE(manager.ReleaseWaitingResource(nullptr));
}

TEST(WaitingResourceManager, CreatedObjectOwnsNothingAndCanBeReleased) {
    CWaitingResourceManager manager;
    Tools::CWaitingResourceApp* resource = manager.CreateWaitingResource(FreshName());
    ASSERT_NE(resource, nullptr);
    // Creating takes a name without waiting for it, so the object owns nothing yet. It still
    // belongs to the manager and goes back through ReleaseWaitingResource, which answers true for
    // it.
    EXPECT_FALSE(resource->Owns());
    EXPECT_TRUE(manager.ReleaseWaitingResource(resource));
}

TEST(WaitingResourceManager, WaitOwnsTheNameUntilReleased) {
    CWaitingResourceManager manager;
    const std::string name = FreshName();
    Tools::CWaitingResourceApp* holder = manager.WaitForResource(name, 1.0);
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->Owns());
    EXPECT_EQ(holder->OwnedName(), name);
    EXPECT_TRUE(manager.ReleaseWaitingResource(holder));
    // Given up: the next owner gets it at once.
    Tools::CWaitingResourceApp* next = manager.WaitForResource(name, 0.0);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(manager.ReleaseWaitingResource(next));
}

TEST(WaitingResourceManager, TimedOutWaitGivesNullAndLeavesNothingBehind) {
    CWaitingResourceManager manager;
    const std::string name = FreshName();
    Tools::CWaitingResourceApp* holder = manager.WaitForResource(name, 1.0);
    ASSERT_NE(holder, nullptr);

    // Address 1 is a marker that is neither null nor a real object, and it is not dereferenced. If
    // the wait left other unassigned, the null check below would fail instead of passing by luck.
    Tools::CWaitingResourceApp* other = reinterpret_cast<Tools::CWaitingResourceApp*>(1);
    double waited = 0;
    // The wait needs a second thread: on the holder's own thread it would fail at once, and no
    // timeout would be measured.
    std::thread contender([&] {
        const auto start = std::chrono::steady_clock::now();
        other = manager.WaitForResource(name, 0.1);
        waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    contender.join();
    EXPECT_EQ(other, nullptr);
    EXPECT_GE(waited, 0.09);

    // The failed wait kept nothing: once the holder lets go, another thread gets the name.
    EXPECT_TRUE(manager.ReleaseWaitingResource(holder));
    std::thread after([&] { other = manager.WaitForResource(name, 1.0); });
    after.join();
    ASSERT_NE(other, nullptr);
    // The thread that obtained the name has already ended, so this release comes from a different
    // thread than the wait and must still succeed.
    EXPECT_TRUE(manager.ReleaseWaitingResource(other));
}

TEST(WaitingResourceManager, WaitOnTheHoldingThreadFailsAtOnce) {
    CWaitingResourceManager manager;
    const std::string name = FreshName();
    Tools::CWaitingResourceApp* holder = manager.WaitForResource(name, 1.0);
    ASSERT_NE(holder, nullptr);
    const auto start = std::chrono::steady_clock::now();
    // Only this thread could release the name, so a blocking wait would hang the test.
    EXPECT_EQ(manager.WaitForResource(name, -1.0), nullptr);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
    EXPECT_TRUE(manager.ReleaseWaitingResource(holder));
}

using WaitingResourceName = WithMockHost<::testing::Test, BindThroughServices>;

TEST_F(WaitingResourceName, IsTheHostsStringUnchanged) {
    // The two answers are used up in order, one per call, so the manager has to ask the host each
    // time; a remembered first name would fail the second check.
    EXPECT_CALL(host, GetWaitingResourceName())
        .WillOnce(Return("Camera 相机"))
        .WillOnce(Return(""));
    CWaitingResourceManager manager;
    EXPECT_EQ(manager.GetWaitingResourceName(), "Camera 相机");
    EXPECT_EQ(manager.GetWaitingResourceName(), "");
}

TEST(WaitingResourceNameWithoutHost, IsEmpty) {
    BindThroughServices::Bind(nullptr);
    CWaitingResourceManager manager;
    // The result is the same as when a host returns an empty string, so a caller cannot tell the
    // two apart.
    EXPECT_EQ(manager.GetWaitingResourceName(), "");
}

} // namespace
} // namespace TAVRO::Test
