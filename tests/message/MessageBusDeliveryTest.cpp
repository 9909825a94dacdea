// Who receives a message, in which order, and what Dispatch reports.
#include "message/BusTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace TAVRO::Test {
namespace {

// Runs small delivery scenarios on a real bus and compares the handler calls and the reported
// result with fixed expectations. The fixture holds one bus, one log and one handler for the
// scenarios that need no special answers, while the mode and observer tests build their own.
// Listeners are registered first, then a message goes through Dispatch. A logging handler appends
// the name of the listener it was called for, so one vector shows both who was reached and in what
// order.
class MessageBusDelivery : public ::testing::Test {
protected:
    // The const reference lets a test pass a temporary from MakeListener. That temporary is gone
    // after the statement, which works only because the bus stores its own copies; the handler is
    // held by pointer and must stay alive.
    bool Register(const MessageListener& listener) { return bus.RegisterListener(&listener); }

    CMessageImp bus;
    std::vector<std::string> log;
    // Must stay below log: members are built in declaration order, and the handler writes into
    // that vector.
    LoggingHandler handler{log};
};

TEST_F(MessageBusDelivery, FollowsTheChannelOrderOfTheMessage) {
    // L listens on A and B; M only on B, after L. A message on B then A reaches L's copy for B
    // first, then M, then L's copy for A.
    ASSERT_TRUE(Register(MakeListener("L", &handler, {kChannelA, kChannelB}, 0x60000001)));
    ASSERT_TRUE(Register(MakeListener("M", &handler, {kChannelB}, 0x60000002)));
    MessageRecord message = MakeMessage({kChannelB, kChannelA});
    int32_t result = -1;

    ASSERT_TRUE(bus.Dispatch(&message, &result));

    EXPECT_EQ(log, (std::vector<std::string>{"L", "M", "L"}));
    EXPECT_EQ(result, MSG_RESULT_OK);
}

TEST_F(MessageBusDelivery, PassesTheCopyOfTheChannelBeingDelivered) {
    std::vector<const MessageListener*> copies;
    struct CopyRecorder : IMessageHandler {
        std::vector<const MessageListener*>& seen;
        explicit CopyRecorder(std::vector<const MessageListener*>& s) : seen(s) {}
        bool OnMessage(MessageRecord*, const MessageListener* listener) override {
            seen.push_back(listener);
            return true;
        }
    } recorder{copies};
    MessageListener listener = MakeListener("L", &recorder, {kChannelA, kChannelB});
    listener.keys = {7, 9};
    listener.userValue = -3;
    // An empty sender set accepts any sender, so the filter can't hide a delivery here.
    listener.senders = {};
    ASSERT_TRUE(Register(listener));
    MessageRecord message = MakeMessage({kChannelA, kChannelB});
    int32_t result = 0;

    bus.Dispatch(&message, &result);
    bus.Dispatch(&message, &result);

    // Two copies per dispatch and two dispatches give the channel order A, B, A, B. Indexes 0 and
    // 2 are thus the same channel in successive dispatches and must be the same stored copy.
    ASSERT_EQ(copies.size(), 4u);
    EXPECT_NE(copies[0], &listener);
    EXPECT_NE(copies[0], copies[1]) << "each channel has its own copy";
    EXPECT_EQ(copies[0], copies[2]);
    EXPECT_EQ(copies[1], copies[3]);
    EXPECT_TRUE(copies[0]->id == listener.id);
    EXPECT_EQ(copies[0]->name, "L");
    EXPECT_EQ(copies[0]->channels, listener.channels);
    EXPECT_EQ(copies[0]->keys, listener.keys);
    EXPECT_EQ(copies[0]->handler, &recorder);
    EXPECT_EQ(copies[0]->userValue, -3);
}

TEST_F(MessageBusDelivery, OrdersByLevelThenByGuid) {
    // Registered in the reverse of the expected order. The pairs of ids differ in Data1 (as an
    // unsigned number), Data2, Data3, and Data4, whose byte 7 is the most significant.
    struct Entry {
        const char* name;
        unsigned level;
        GUID id;
    };
    // The low level carries the largest Data1 and the high level an all-zero id, so an order that
    // looked at ids first would fail. A signed comparison would put 0x80000000 before 0x7FFFFFFF,
    // and the 0xFFFF beside the latter shows that Data1 decides before Data2. In Data4, 0xFF in
    // byte 0 comes before 1 in byte 7, which a comparison from byte 0 upwards would reverse.
    const std::vector<Entry> expected = {
        {"low level", 0x60000000, MakeGuid(0xFFFFFFFF)},
        {"data1 small", 0x70000000, MakeGuid(0x7FFFFFFF, 0xFFFF)},
        {"data1 large", 0x70000000, MakeGuid(0x80000000)},
        {"data2 large", 0x70000000, MakeGuid(0x80000000, 0x8000)},
        {"data3 large", 0x70000000, MakeGuid(0x80000000, 0x8000, 0x0001)},
        {"data4 byte0", 0x70000000, MakeGuid(0x80000000, 0x8000, 0x0001, {0xFF})},
        {"data4 byte7", 0x70000000, MakeGuid(0x80000000, 0x8000, 0x0001, {0, 0, 0, 0, 0, 0, 0, 1})},
        {"high level", 0xFFFFFFFF, MakeGuid(0)},
    };
    for (auto it = expected.rbegin(); it != expected.rend(); ++it) {
        MessageListener listener = MakeListener(it->name, &handler, {kChannelA}, it->level);
        listener.id = it->id;
        ASSERT_TRUE(Register(listener));
    }
    MessageRecord message = MakeMessage({kChannelA});
    int32_t result = 0;

    bus.Dispatch(&message, &result);

    std::vector<std::string> names;
    for (const Entry& e : expected) {
        names.push_back(e.name);
    }
    EXPECT_EQ(log, names);
}

TEST_F(MessageBusDelivery, ReachesOnlyTheTargetsInTheUsualOrder) {
    MessageListener first = MakeListener("first", &handler, {kChannelA}, 0x60000001);
    MessageListener second = MakeListener("second", &handler, {kChannelA}, 0x60000002);
    MessageListener third = MakeListener("third", &handler, {kChannelA}, 0x60000003);
    for (const MessageListener* l : {&third, &second, &first}) {
        ASSERT_TRUE(Register(*l));
    }
    MessageRecord message = MakeMessage({kChannelA});
    // Targets only select: although third is listed ahead of first, the level still sets the
    // order. The last id belongs to no listener and changes nothing.
    message.targets = {third.id, first.id, TAVRO::Platform::NewGuid()};
    int32_t result = 0;

    bus.Dispatch(&message, &result);

    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
}

TEST_F(MessageBusDelivery, SenderSetsFilterBySender) {
    const GUID agreed = TAVRO::Platform::NewGuid();
    MessageListener filtered = MakeListener("filtered", &handler, {kChannelA}, 0x60000001);
    filtered.senders = {agreed};
    ASSERT_TRUE(Register(filtered));
    ASSERT_TRUE(Register(MakeListener("open", &handler, {kChannelA}, 0x60000002)));
    int32_t result = 0;

    MessageRecord withDefaults = MakeMessage({kChannelA});
    bus.Dispatch(&withDefaults, &result);
    EXPECT_EQ(log, (std::vector<std::string>{"open"}));

    log.clear();
    MessageRecord fromAgreed = MakeMessage({kChannelA});
    fromAgreed.sender = agreed;
    bus.Dispatch(&fromAgreed, &result);
    EXPECT_EQ(log, (std::vector<std::string>{"filtered", "open"}));
}

TEST_F(MessageBusDelivery, SkipsListenersWithoutHandlerAndChannelsWithoutListeners) {
    ASSERT_TRUE(Register(MakeListener("no handler", nullptr, {kChannelA}, 0x60000001)));
    ASSERT_TRUE(Register(MakeListener("L", &handler, {kChannelA, kChannelA}, 0x60000002)));
    // Neither the channel without listeners nor the lower-level listener without a handler uses up
    // the single delivery of DELIVER_FIRST. L gets it and declines, hence FAILED; if nobody had
    // been reached, the result would be MSG_RESULT_NO_LISTENER.
    MessageRecord message = MakeMessage({0x6FFFFFFF, kChannelA}, DELIVER_FIRST);
    int32_t result = 0;

    ASSERT_TRUE(bus.Dispatch(&message, &result));

    EXPECT_EQ(log, (std::vector<std::string>{"L"})) << "a channel listed twice keeps one copy";
    EXPECT_EQ(result, MSG_RESULT_FAILED);
}

TEST_F(MessageBusDelivery, DoesNotKeepTheCallersListener) {
    MessageListener listener = MakeListener("original", &handler, {kChannelA});
    ASSERT_TRUE(Register(listener));
    std::vector<std::string> otherLog;
    LoggingHandler other(otherLog);
    // Each change would show if the bus still read the caller's object: the name in log, the
    // handler in otherLog, and the channel by the message on A reaching nobody.
    listener.name = "changed";
    listener.handler = &other;
    listener.channels = {kChannelB};
    MessageRecord message = MakeMessage({kChannelA});
    int32_t result = 0;

    bus.Dispatch(&message, &result);

    EXPECT_EQ(log, (std::vector<std::string>{"original"}));
    EXPECT_TRUE(otherLog.empty());
}

TEST_F(MessageBusDelivery, RejectsInvalidMessagesAndLeavesResultAlone) {
    ASSERT_TRUE(Register(MakeListener("L", &handler, {kChannelA})));
    struct Case {
        const char* what;
        unsigned level;
        std::vector<unsigned> channels;
        bool valid;
    };
    const Case cases[] = {
        {"level below the minimum", 0x5FFFFFFF, {kChannelA}, false},
        {"no channel", DEFAULT_MESSAGE_LEVEL, {}, false},
        {"one channel below the minimum", DEFAULT_MESSAGE_LEVEL, {kChannelA, 0x5FFFFFFF}, false},
        {"channel zero", DEFAULT_MESSAGE_LEVEL, {0}, false},
        {"smallest valid level and channel", 0x60000000, {0x60000000, kChannelA}, true},
    };
    for (const Case& c : cases) {
        log.clear();
        MessageRecord message = MakeMessage(c.channels);
        message.level = c.level;
        // A rejected Dispatch must leave this 99 in place. One bad channel rejects the whole
        // message, so L isn't reached even when kChannelA is listed beside it.
        int32_t result = 99;
        EXPECT_EQ(bus.Dispatch(&message, &result), c.valid) << c.what;
        EXPECT_EQ(result, c.valid ? MSG_RESULT_OK : 99) << c.what;
        EXPECT_EQ(log.size(), c.valid ? 1u : 0u) << c.what;
    }
    MessageRecord message = MakeMessage({kChannelA});
    int32_t result = 99;
    EXPECT_FALSE(bus.Dispatch(nullptr, &result));
    EXPECT_FALSE(bus.Dispatch(&message, nullptr));
    EXPECT_EQ(result, 99);
}

// What each mode reports and where it stops. Each listener answers as its letter says:
// t = handled, f = not handled, x = throws.
struct ModeCase {
    // Also becomes the test's name in the suite, so it has to be unique and free of spaces and
    // punctuation.
    const char* what;
    int32_t mode;
    std::string answers;
    int32_t result;
    std::size_t called;
};

class MessageBusModes : public ::testing::TestWithParam<ModeCase> {};

// Turns each letter into a listener named after its position. For "fftf" under
// DELIVER_UNTIL_HANDLED, listeners 0 and 1 decline, 2 handles and 3 isn't called, so the log must
// be 0, 1, 2 and the result MSG_RESULT_OK.
TEST_P(MessageBusModes, GiveTheirResultAndStop) {
    const ModeCase& c = GetParam();
    CMessageImp bus;
    std::vector<std::string> log;
    // The bus keeps raw handler pointers. Behind unique_ptr a handler stays at its address when
    // the growing vector moves its elements.
    std::vector<std::unique_ptr<LoggingHandler>> handlers;
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
        handlers.push_back(
            std::make_unique<LoggingHandler>(log, c.answers[i] == 't', c.answers[i] == 'x'));
        // The level rises with the position, which fixes the call order whatever ids the listeners
        // have.
        MessageListener listener = MakeListener(std::to_string(i), handlers.back().get(),
                                                {kChannelA}, 0x60000000 + unsigned(i));
        ASSERT_TRUE(bus.RegisterListener(&listener));
    }
    MessageRecord message = MakeMessage({kChannelA}, c.mode);
    int32_t result = -1;

    ASSERT_TRUE(bus.Dispatch(&message, &result));

    EXPECT_EQ(result, c.result);
    std::vector<std::string> expectedCalls;
    for (std::size_t i = 0; i < c.called; ++i) {
        expectedCalls.push_back(std::to_string(i));
    }
    EXPECT_EQ(log, expectedCalls);
}

// A throwing handler counts as one that didn't handle: FIRST stops on it with FAILED,
// UNTIL_HANDLED goes on to the next. Without listeners the three modes differ, giving OK,
// NO_LISTENER and FAILED. An unknown mode calls everyone and leaves NONE even when a handler
// answers true, but a throw turns that into FAILED.
INSTANTIATE_TEST_SUITE_P(
    AllModes, MessageBusModes,
    ::testing::Values(
        ModeCase{"AllOkEvenIfNoneHandles", DELIVER_ALL, "ff", MSG_RESULT_OK, 2},
        ModeCase{"AllOkEvenIfHandlersThrow", DELIVER_ALL, "xx", MSG_RESULT_OK, 2},
        ModeCase{"AllWithoutListeners", DELIVER_ALL, "", MSG_RESULT_OK, 0},
        ModeCase{"FirstWithoutListener", DELIVER_FIRST, "", MSG_RESULT_NO_LISTENER, 0},
        ModeCase{"FirstNotHandledStops", DELIVER_FIRST, "ft", MSG_RESULT_FAILED, 1},
        ModeCase{"FirstHandled", DELIVER_FIRST, "tf", MSG_RESULT_OK, 1},
        ModeCase{"FirstThrows", DELIVER_FIRST, "xt", MSG_RESULT_FAILED, 1},
        ModeCase{"UntilHandledStopsAtFirstTrue", DELIVER_UNTIL_HANDLED, "fftf", MSG_RESULT_OK, 3},
        ModeCase{"UntilHandledNoneHandles", DELIVER_UNTIL_HANDLED, "ff", MSG_RESULT_FAILED, 2},
        ModeCase{"UntilHandledWithoutListeners", DELIVER_UNTIL_HANDLED, "", MSG_RESULT_FAILED, 0},
        ModeCase{"UntilHandledAfterThrow", DELIVER_UNTIL_HANDLED, "xt", MSG_RESULT_OK, 2},
        ModeCase{"UnknownModeCallsAll", 7, "tf", MSG_RESULT_NONE, 2},
        ModeCase{"UnknownModeAfterThrow", -1, "xt", MSG_RESULT_FAILED, 2}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.what); });

TEST(MessageBusObserver, IsToldAroundEveryDelivery) {
    CMessageImp bus;
    std::vector<std::string> log;
    // Set to answer true as well as to throw, so "after x false" shows that a throw is reported as
    // not handled whatever the answer would have been.
    LoggingHandler throws(log, true, true);
    LoggingHandler handles(log, true);
    MessageListener first = MakeListener("x", &throws, {kChannelA}, 0x60000001);
    MessageListener second = MakeListener("t", &handles, {kChannelA}, 0x60000002);
    ASSERT_TRUE(bus.RegisterListener(&first));
    ASSERT_TRUE(bus.RegisterListener(&second));
    RecordingObserver observer(log);
    MessageRecord message = MakeMessage({kChannelA});
    message.observer = &observer;
    int32_t result = 0;

    bus.Dispatch(&message, &result);

    EXPECT_EQ(log, (std::vector<std::string>{"before x", "x", "exception x", "after x false",
                                             "before t", "t", "after t true"}));
}

// Unlike a handler's exception, which Dispatch absorbs, an observer's passes through to the
// caller. The bus must still close the dispatch on the way out, or later registrations would go on
// waiting.
TEST(MessageBusObserver, ExceptionsOfTheObserverLeaveDispatch) {
    CMessageImp bus;
    std::vector<std::string> log;
    LoggingHandler handler(log, true);
    MessageListener listener = MakeListener("L", &handler, {kChannelA}, 0x60000001);
    MessageListener late = MakeListener("late", &handler, {kChannelA}, 0x60000002);
    ASSERT_TRUE(bus.RegisterListener(&listener));
    // Registers a listener during the dispatch, then throws.
    struct ThrowingObserver : IMessageObserver {
        CMessageImp& bus;
        const MessageListener& late;
        ThrowingObserver(CMessageImp& b, const MessageListener& l) : bus(b), late(l) {}
        void AfterDelivery(MessageRecord*, const MessageListener*, bool) override {
            // Made while the dispatch is running, so this listener has to wait for its end before
            // it can receive.
            bus.RegisterListener(&late);
            throw std::logic_error("observer failure");
        }
    } observer(bus, late);
    MessageRecord message = MakeMessage({kChannelA});
    message.observer = &observer;
    int32_t result = 0;

    EXPECT_THROW(bus.Dispatch(&message, &result), std::logic_error);

    // The dispatch has ended for the bus: the listener registered meanwhile now receives.
    message.observer = nullptr;
    log.clear();
    EXPECT_TRUE(bus.Dispatch(&message, &result));
    EXPECT_EQ(log, (std::vector<std::string>{"L", "late"}));
}

} // namespace
} // namespace TAVRO::Test
