// The clash box belongs to the host's main window.
#include "message/BusTestSupport.h"
#include "support/MockAppHost.h"

#include <TAVRO/APP/ITVXAppManager.h>
#include <TAVRO/PLATFORM/Channels.h>

#include <gtest/gtest.h>

namespace bus_test {
namespace {

TEST(MessageBusClashBox, IsOwnedByTheHostsMainWindow) {
    ::testing::NiceMock<TAVRO::Test::MockAppHost> host;
    int window = 0;
    ON_CALL(host, GetMainWindow()).WillByDefault(::testing::Return(&window));
    TAVRO::APP::GetAppManager()->SetHost(&host);
    // The host lives on this stack: it must not stay installed when an assertion ends the test.
    struct HostReset {
        ~HostReset() { TAVRO::APP::GetAppManager()->SetHost(nullptr); }
    } hostReset;
    TAVRO::Platform::ChannelCapture boxes;
    CMessageImp bus;
    std::vector<std::string> log;
    LoggingHandler handler(log);
    MessageListener listener = MakeListener("L", &handler, {kChannelA});
    ASSERT_TRUE(bus.RegisterListener(&listener));

    EXPECT_FALSE(bus.RegisterListener(&listener));

    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].owner, &window);
}

} // namespace
} // namespace bus_test
