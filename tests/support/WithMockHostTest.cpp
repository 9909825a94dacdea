// The mock-host fixture: its host is the manager's from the end of the base fixture's SetUp to
// the start of the base fixture's TearDown, and no longer.

#include "support/WithMockHost.h"

#include <TAVRO/APP/ITVXAppManager.h>

#include <gtest/gtest.h>

#include <optional>

namespace TAVRO::Test {
namespace {

// A base fixture that notes which host the manager has when its SetUp and TearDown run.
class HostSeenByTheBase : public ::testing::Test {
protected:
    void SetUp() override { atSetUp = APP::GetAppManager()->GetHost(); }
    void TearDown() override { atTearDown = APP::GetAppManager()->GetHost(); }

    std::optional<APP::IAppHost*> atSetUp;
    std::optional<APP::IAppHost*> atTearDown;
};

class WithMockHostFixture : public WithMockHost<HostSeenByTheBase> {
protected:
    void TearDown() override {
        WithMockHost::TearDown();
        EXPECT_EQ(atTearDown, std::optional<APP::IAppHost*>(nullptr))
            << "the base tears down without the host";
        EXPECT_EQ(APP::GetAppManager()->GetHost(), nullptr) << "unbound after the test";
    }
};

TEST_F(WithMockHostFixture, BindsItsHostForTheTestAlone) {
    EXPECT_EQ(atSetUp, std::optional<APP::IAppHost*>(nullptr))
        << "the base sets up without the host";
    EXPECT_EQ(APP::GetAppManager()->GetHost(), &host);
}

} // namespace
} // namespace TAVRO::Test
