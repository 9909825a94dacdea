// The clash box belongs to the main window that the tools service reports.
#include "message/BusTestSupport.h"
#include "message/MessageLayerServices.h"

#include <TAVRO/PLATFORM/Channels.h>

#include <gtest/gtest.h>

namespace TAVRO::Test {
namespace {

using testing::_;
using testing::DoAll;
using testing::Return;
using testing::SetArgPointee;

class MessageBusClashBox : public testing::Test {
protected:
    // The tools mock outlives each test, while the action set below holds the address of a local
    // variable. Clearing it here keeps that address, and the window it reports, out of the next
    // test.
    void TearDown() override { testing::Mock::VerifyAndClear(&MessageSuiteTools()); }
};

TEST_F(MessageBusClashBox, IsOwnedByTheMainWindowOfTheTools) {
    // Only the address matters: it stands for the window handle and is compared, not read.
    int window = 0;
    ON_CALL(MessageSuiteTools(), GetMainWindow(_))
        .WillByDefault(DoAll(SetArgPointee<0>(&window), Return(true)));
    TAVRO::Platform::ChannelCapture boxes;
    CMessageImp bus;
    std::vector<std::string> log;
    LoggingHandler handler(log);
    MessageListener listener = MakeListener("L", &handler, {kChannelA});
    ASSERT_TRUE(bus.RegisterListener(&listener));

    // The same listener again brings an id already in use, which is refused and raises the box.
    EXPECT_FALSE(bus.RegisterListener(&listener));

    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].owner, &window);
}

TEST_F(MessageBusClashBox, HasNoOwnerWhenTheToolsKnowNoMainWindow) {
    // GetMainWindow gets no action in this test, so it depends on the teardown having removed the
    // other test's.
    TAVRO::Platform::ChannelCapture boxes;
    CMessageImp bus;
    std::vector<std::string> log;
    LoggingHandler handler(log);
    MessageListener listener = MakeListener("L", &handler, {kChannelA});
    ASSERT_TRUE(bus.RegisterListener(&listener));

    EXPECT_FALSE(bus.RegisterListener(&listener));

    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].owner, nullptr);
}

} // namespace
} // namespace TAVRO::Test
