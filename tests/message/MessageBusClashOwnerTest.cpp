// The clash box belongs to the host's main window.
#include "message/BusTestSupport.h"
#include "support/WithMockHost.h"

#include <TAVRO/PLATFORM/Channels.h>

#include <gtest/gtest.h>

namespace TAVRO::Test {
namespace {

using MessageBusClashBox = TAVRO::Test::WithMockHost<>;

TEST_F(MessageBusClashBox, IsOwnedByTheHostsMainWindow) {
    int window = 0;
    ON_CALL(host, GetMainWindow()).WillByDefault(::testing::Return(&window));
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
} // namespace TAVRO::Test
