// The bus serves one thread at a time. A second thread that calls it while another is inside is
// refused with a debug text and changes nothing; after any amount of such misuse the bus works
// as before: a listener registered afterwards receives.
#include "message/BusTestSupport.h"

#include <TAVRO/PLATFORM/Channels.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace TAVRO::Test {
namespace {

class CountingHandler : public IMessageHandler {
public:
    bool OnMessage(MessageRecord*, const MessageListener*) override {
        ++calls;
        return true;
    }
    std::atomic<int> calls{0};
};

// Counts debug texts from any thread for its lifetime.
class DebugTextCounter {
public:
    DebugTextCounter() {
        TAVRO::Platform::SetDebugHandler([this](const std::string& text) {
            if (text.find("another thread is inside the bus") != std::string::npos) {
                ++refusals;
            }
        });
    }
    ~DebugTextCounter() { TAVRO::Platform::SetDebugHandler({}); }
    std::atomic<int> refusals{0};
};

// A handler that stays inside the bus until told to leave.
class HoldingHandler : public IMessageHandler {
public:
    bool OnMessage(MessageRecord*, const MessageListener*) override {
        std::unique_lock<std::mutex> lock(mutex_);
        inside_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return leave_; });
        return true;
    }
    void AwaitInside() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return inside_; });
    }
    void Leave() {
        std::lock_guard<std::mutex> lock(mutex_);
        leave_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool inside_ = false;
    bool leave_ = false;
};

TEST(MessageBusThreadMisuse, ASecondThreadIsRefusedWhileAnotherIsInside) {
    CMessageImp bus;
    DebugTextCounter debug;
    HoldingHandler holder;
    const MessageListener held = MakeListener("held", &holder, {kChannelA});
    ASSERT_TRUE(bus.RegisterListener(&held));
    std::thread inside([&] {
        MessageRecord message = MakeMessage({kChannelA});
        int32_t result = -1;
        EXPECT_TRUE(bus.Dispatch(&message, &result));
        EXPECT_EQ(result, MSG_RESULT_OK);
    });
    holder.AwaitInside();

    CountingHandler counter;
    const MessageListener late = MakeListener("late", &counter, {kChannelB});
    MessageRecord message = MakeMessage({kChannelB});
    int32_t result = -1;
    EXPECT_FALSE(bus.Dispatch(&message, &result));
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(bus.SendCode(5, kChannelB, DELIVER_ALL, &result));
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(bus.RegisterListener(&late));
    EXPECT_FALSE(bus.UnregisterListener(&held.id));
    EXPECT_FALSE(bus.UnregisterAllListeners());
    EXPECT_FALSE(bus.RemovePendingMessages(&message, 0, 0));
    EXPECT_EQ(debug.refusals, 6);

    holder.Leave();
    inside.join();
    // Refused calls changed nothing: the held listener is still there, "late" is not.
    ASSERT_TRUE(bus.RegisterListener(&late));
    ASSERT_TRUE(bus.Dispatch(&message, &result));
    EXPECT_EQ(counter.calls, 1);
    EXPECT_TRUE(bus.UnregisterListener(&held.id));
}

// Threads dispatching at once, again and again: whichever way their calls interleave, the bus
// is whole afterwards, and a listener registered then receives.
TEST(MessageBusThreadMisuse, ConcurrentDispatchLeavesTheBusWhole) {
    CMessageImp bus;
    DebugTextCounter debug;
    CountingHandler early;
    const MessageListener first = MakeListener("early", &early, {kChannelA});
    ASSERT_TRUE(bus.RegisterListener(&first));
    constexpr int kDispatches = 100000;
    std::atomic<int> delivered{0};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&] {
            MessageRecord message = MakeMessage({kChannelA});
            ++ready;
            while (ready.load() < 3) {
                std::this_thread::yield(); // all start together
            }
            for (int i = 0; i < kDispatches; ++i) {
                int32_t result = -1;
                if (bus.Dispatch(&message, &result)) {
                    ++delivered;
                }
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(early.calls, delivered.load());
    EXPECT_EQ(debug.refusals, 3 * kDispatches - delivered.load());

    CountingHandler later;
    const MessageListener second = MakeListener("later", &later, {kChannelA});
    ASSERT_TRUE(bus.RegisterListener(&second));
    MessageRecord message = MakeMessage({kChannelA});
    int32_t result = -1;
    ASSERT_TRUE(bus.Dispatch(&message, &result));
    EXPECT_EQ(later.calls, 1) << "a registration after the misuse is never delivered";
}

} // namespace
} // namespace TAVRO::Test
