// Dispatching allocates nothing.
#include "message/AllocationCounter.h"
#include "message/BusTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace TAVRO::Test {
namespace {

// The zero counts below mean something only if the counter sees allocations at all.
TEST(MessageBusAllocation, TheCounterSeesAnAllocation) {
    const std::size_t before = AllocationCount();
    auto block = std::make_unique<int>(7);
    EXPECT_EQ(AllocationCount(), before + 1);
    EXPECT_EQ(*block, 7);
}

struct CountingHandler : IMessageHandler {
    bool OnMessage(MessageRecord*, const MessageListener*) override {
        ++calls;
        // Never reports the message as handled, so DELIVER_UNTIL_HANDLED has to walk every
        // listener.
        return false;
    }
    std::size_t calls = 0;
};

// Counts instead of logging, because building strings would itself allocate inside the measured
// span.
struct CountingObserver : IMessageObserver {
    void BeforeDelivery(MessageRecord*, const MessageListener*) override { ++before; }
    void AfterDelivery(MessageRecord*, const MessageListener*, bool) override { ++after; }
    std::size_t before = 0;
    std::size_t after = 0;
};

class MessageBusAllocations : public ::testing::Test {
protected:
    void SetUp() override {
        const GUID sender = TAVRO::Platform::NewGuid();
        for (int i = 0; i < 1000; ++i) {
            // The listeners are spread over seven levels, 0x60000000 to 0x60000006, and all of
            // them are on both channels.
            MessageListener listener =
                MakeListener("L", &handler, {kChannelA, kChannelB}, 0x60000000 + unsigned(i % 7));
            // Every tenth listener, 100 of 1000, has a sender set. It holds the sender of the
            // fixture's message, so that message still reaches them.
            if (i % 10 == 0) {
                listener.senders = {sender, TAVRO::Platform::NewGuid()};
            }
            ASSERT_TRUE(bus.RegisterListener(&listener));
            // Picks i = 0, 100, ... 900: ten targets, each of which also has a sender set.
            if (i % 100 == 0) {
                targets.insert(listener.id);
            }
        }
        // No listener is on the middle channel, so a full walk makes 1000 + 0 + 1000 deliveries.
        message = MakeMessage({kChannelB, 0x6FFFFFFF, kChannelA});
        message.sender = sender;
        message.observer = &observer;
    }

    CMessageImp bus;
    CountingHandler handler;
    CountingObserver observer;
    GuidSet targets;
    MessageRecord message;
};

TEST_F(MessageBusAllocations, DispatchInEveryModeAllocatesNothing) {
    int32_t result = 0;
    for (int32_t mode : {DELIVER_ALL, DELIVER_FIRST, DELIVER_UNTIL_HANDLED, 9}) {
        message.mode = mode;
        const std::size_t before = AllocationCount();
        ASSERT_TRUE(bus.Dispatch(&message, &result));
        EXPECT_EQ(AllocationCount(), before) << "mode " << mode;
    }
    // One term for each mode in the loop's order: DELIVER_FIRST stops after one delivery, and mode
    // 9 delivers to all.
    EXPECT_EQ(handler.calls, 2000u + 1 + 2000 + 2000);
    EXPECT_EQ(observer.before, handler.calls);
}

TEST_F(MessageBusAllocations, TargetedDispatchAllocatesNothing) {
    // Copying the set allocates, so it comes before the count is taken.
    message.targets = targets;
    int32_t result = 0;
    const std::size_t before = AllocationCount();
    ASSERT_TRUE(bus.Dispatch(&message, &result));
    EXPECT_EQ(AllocationCount(), before);
    // Each target gets one copy per channel: 2 * 10 = 20.
    EXPECT_EQ(handler.calls, 2 * targets.size());
}

TEST_F(MessageBusAllocations, SendCodeAllocatesNothingOnceWarm) {
    int32_t result = 0;
    // The first call may allocate, so it stays outside the measurement, but its 900 deliveries are
    // part of the 11 * 900 below.
    bus.SendCode(1, kChannelA, DELIVER_ALL, &result);
    const std::size_t before = AllocationCount();
    for (int i = 0; i < 10; ++i) {
        bus.SendCode(1, kChannelA, DELIVER_ALL, &result);
    }
    EXPECT_EQ(AllocationCount(), before);
    EXPECT_EQ(handler.calls, 11 * 900u) << "listeners with a sender set are passed over";
}

} // namespace
} // namespace TAVRO::Test
