// Registering and unregistering listeners, and sending codes.
#include "message/BusTestSupport.h"

#include <TAVRO/PLATFORM/Channels.h>

#include <gtest/gtest.h>

#include <memory>

namespace TAVRO::Test {
namespace {

using TAVRO::Platform::ChannelCapture;
using TAVRO::Platform::MessageBoxStyle;

// The members are destroyed in reverse order, so handler and log are gone before bus. The fixture
// therefore relies on the bus destructor calling no handler, which DestroyingTheBusTellsNoHandler
// pins down.
class MessageBusRegistration : public ::testing::Test {
protected:
    // Dispatches one fresh message on the given channels and returns what the handler logged for
    // it. The dispatch result is dropped, so tests that care about result codes use SendCode
    // instead.
    std::vector<std::string> Deliver(std::vector<unsigned> channels) {
        // Clearing first limits the returned log to this dispatch, but it also wipes earlier
        // "removed" entries. A test must compare those before it calls Deliver.
        log.clear();
        MessageRecord message = MakeMessage(std::move(channels));
        int32_t result = 0;
        bus.Dispatch(&message, &result);
        return log;
    }

    ChannelCapture boxes;
    CMessageImp bus;
    std::vector<std::string> log;
    LoggingHandler handler{log};
};

TEST_F(MessageBusRegistration, AClashShowsOneBoxAndKeepsTheFirstRegistration) {
    MessageListener first = MakeListener("first", &handler, {kChannelA});
    // A fixed id makes the box text predictable. The first two bytes of the last array form the
    // group A1B2 and the other six form C3D4E5F60718; the leading zero of 0123ABCD must be kept.
    first.id =
        MakeGuid(0x0123ABCD, 0x4567, 0x89EF, {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07, 0x18});
    // The second listener also asks for kChannelB, which is free. If a clash still registered part
    // of it, the final delivery would log "second" as well.
    MessageListener second = MakeListener("second", &handler, {kChannelA, kChannelB});
    second.id = first.id;
    ASSERT_TRUE(bus.RegisterListener(&first));

    EXPECT_FALSE(bus.RegisterListener(&second));

    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const TAVRO::Platform::MessageBoxRequest& box = boxes.Boxes()[0];
    EXPECT_EQ(box.text, "注册Listener时遇到ID冲突, ID={0123ABCD-4567-89EF-A1B2-C3D4E5F60718}");
    EXPECT_EQ(box.caption, "Orvenna提示");
    EXPECT_EQ(box.style, MessageBoxStyle::OkWarning);
    EXPECT_EQ(box.owner, nullptr) << "no host, no owner window";
    EXPECT_EQ(Deliver({kChannelA, kChannelB}), (std::vector<std::string>{"first"}));
}

// The second listener is wrong in two ways, a taken id and an empty channel list, and both give
// false. The one box shows that the id was compared first, because an invalid listener alone is
// refused without a box.
TEST_F(MessageBusRegistration, AClashIsReportedBeforeTheListenerIsChecked) {
    MessageListener first = MakeListener("first", &handler, {kChannelA});
    MessageListener invalid = MakeListener("invalid", &handler, {});
    invalid.id = first.id;
    ASSERT_TRUE(bus.RegisterListener(&first));

    EXPECT_FALSE(bus.RegisterListener(&invalid));
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(MessageBusRegistration, RejectsInvalidListenersSilently) {
    struct Case {
        const char* what;
        unsigned level;
        std::vector<unsigned> channels;
    };
    // 0x5FFFFFFF is one less than 0x60000000. In the last case kChannelA is acceptable, yet the
    // single bad channel refuses the whole listener.
    const Case cases[] = {
        {"level below the minimum", 0x5FFFFFFF, {kChannelA}},
        {"no channel", DEFAULT_MESSAGE_LEVEL, {}},
        {"one channel below the minimum", DEFAULT_MESSAGE_LEVEL, {kChannelA, 0x5FFFFFFF}},
    };
    for (const Case& c : cases) {
        MessageListener listener = MakeListener(c.what, &handler, c.channels, c.level);
        EXPECT_FALSE(bus.RegisterListener(&listener)) << c.what;
        // Not registered: a valid listener with the same id is accepted without a box.
        MessageListener valid = MakeListener(c.what, &handler, {kChannelA});
        valid.id = listener.id;
        EXPECT_TRUE(bus.RegisterListener(&valid)) << c.what;
    }
    // A null listener is refused in the same quiet way: false and no box.
    EXPECT_FALSE(bus.RegisterListener(nullptr));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MessageBusRegistration, UnregisterTellsEachCopyAndFreesTheId) {
    // Three channel entries name two different channels. The bus keeps one copy per distinct
    // channel, so unregistering logs "removed L" twice, not three times.
    MessageListener listener = MakeListener("L", &handler, {kChannelB, kChannelA, kChannelB});
    // A listener without a handler can still be registered and unregistered; there is just nobody
    // to tell, so it adds nothing to the log.
    MessageListener silent = MakeListener("silent", nullptr, {kChannelA});
    ASSERT_TRUE(bus.RegisterListener(&listener));
    ASSERT_TRUE(bus.RegisterListener(&silent));

    EXPECT_TRUE(bus.UnregisterListener(&listener.id));
    EXPECT_TRUE(bus.UnregisterListener(&silent.id));

    // This has to come before the first Deliver, which empties the log.
    EXPECT_EQ(log, (std::vector<std::string>{"removed L", "removed L"}));
    EXPECT_TRUE(Deliver({kChannelA, kChannelB}).empty());
    EXPECT_TRUE(bus.RegisterListener(&listener)) << "the id can be registered again";
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Deliver({kChannelA}), (std::vector<std::string>{"L"}));
}

// True here means that the id is not registered afterwards, not that something was removed.
// Callers can't use the return value to find out whether a listener existed.
TEST_F(MessageBusRegistration, UnregisterOfAnUnknownOrNullIdSucceeds) {
    const GUID unknown = TAVRO::Platform::NewGuid();
    EXPECT_TRUE(bus.UnregisterListener(&unknown));
    EXPECT_TRUE(bus.UnregisterListener(nullptr));
    EXPECT_TRUE(log.empty());
}

// Unlike UnregisterListener, which tells the handler once per copy, the bulk call drops the copies
// without a word to it.
TEST_F(MessageBusRegistration, UnregisterAllTellsNoHandler) {
    MessageListener a = MakeListener("a", &handler, {kChannelA});
    MessageListener b = MakeListener("b", &handler, {kChannelA, kChannelB});
    ASSERT_TRUE(bus.RegisterListener(&a));
    ASSERT_TRUE(bus.RegisterListener(&b));

    EXPECT_TRUE(bus.UnregisterAllListeners());

    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(Deliver({kChannelA, kChannelB}).empty());
    // Registering the same two records again, with unchanged ids, would raise a clash box if the
    // bulk call had left any id behind.
    EXPECT_TRUE(bus.RegisterListener(&a));
    EXPECT_TRUE(bus.RegisterListener(&b));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(MessageBusLifetime, DestroyingTheBusTellsNoHandler) {
    std::vector<std::string> log;
    LoggingHandler handler(log);
    // The bus is on the heap so that it can be destroyed while handler and log are still alive to
    // record a call.
    auto bus = std::make_unique<CMessageImp>();
    MessageListener listener = MakeListener("L", &handler, {kChannelA, kChannelB});
    ASSERT_TRUE(bus->RegisterListener(&listener));

    bus.reset();

    EXPECT_TRUE(log.empty());
}

TEST(MessageBusDefaults, RecordsStartWithNewIdsAndTheDocumentedDefaults) {
    MessageListener listener;
    MessageListener other;
    EXPECT_FALSE(TAVRO::Platform::IsNullGuid(listener.id));
    EXPECT_NE(listener.id, other.id);
    EXPECT_EQ(listener.level, DEFAULT_MESSAGE_LEVEL);
    EXPECT_EQ(listener.handler, nullptr);
    EXPECT_TRUE(listener.channels.empty() && listener.keys.empty() && listener.senders.empty());
    EXPECT_EQ(listener.userValue, 0);

    MessageRecord message;
    // The id and the sender are generated separately, so even within one record they differ.
    EXPECT_NE(message.id, message.sender);
    EXPECT_NE(message.id, MessageRecord().id);
    EXPECT_EQ(message.level, DEFAULT_MESSAGE_LEVEL);
    EXPECT_EQ(message.mode, DELIVER_ALL);
    EXPECT_TRUE(message.channels.empty() && message.targets.empty() && message.text.empty());
    EXPECT_EQ(message.observer, nullptr);
    EXPECT_EQ(message.payload, nullptr);
    EXPECT_EQ(message.tag + message.code + message.extra, 0);
}

// Records what SendCode's message looked like, then scribbles over its free fields so that a
// record reused for the next code would show it.
class SnapshotHandler : public IMessageHandler {
public:
    bool OnMessage(MessageRecord* message, const MessageListener*) override {
        // The copy is taken before the changes below, so seen holds the record as the bus passed
        // it in.
        seen.push_back(*message);
        message->tag = 5;
        message->text = "scribbled over by the handler, long enough to leave the small buffer";
        message->extra = 6;
        message->level = 0x60000000;
        message->targets.insert(TAVRO::Platform::NewGuid());
        message->payload = this;
        message->channels.push_back(kChannelB);
        return true;
    }
    std::vector<MessageRecord> seen;
};

TEST(MessageBusSendCode, DispatchesAMessageWithDefaultFields) {
    CMessageImp bus;
    SnapshotHandler handler;
    MessageListener listener = MakeListener("L", &handler, {kChannelA});
    ASSERT_TRUE(bus.RegisterListener(&listener));
    int32_t result = -1;

    EXPECT_TRUE(bus.SendCode(0x60000024, kChannelA, DELIVER_UNTIL_HANDLED, &result));
    EXPECT_EQ(result, MSG_RESULT_OK);
    EXPECT_TRUE(bus.SendCode(0x60000025, kChannelA, DELIVER_ALL, &result));

    ASSERT_EQ(handler.seen.size(), 2u);
    // If the second SendCode reused the first record, its copy would show the handler's changes,
    // such as tag 5, extra 6 and two channels instead of one.
    for (const MessageRecord& seen : handler.seen) {
        EXPECT_EQ(seen.channels, std::vector<unsigned>{kChannelA});
        EXPECT_EQ(seen.tag, 0);
        EXPECT_EQ(seen.text, "");
        EXPECT_EQ(seen.extra, 0);
        EXPECT_EQ(seen.level, DEFAULT_MESSAGE_LEVEL);
        EXPECT_TRUE(seen.targets.empty());
        EXPECT_EQ(seen.payload, nullptr);
        EXPECT_EQ(seen.observer, nullptr);
        EXPECT_NE(seen.id, seen.sender);
    }
    EXPECT_EQ(handler.seen[0].code, 0x60000024);
    EXPECT_EQ(handler.seen[0].mode, DELIVER_UNTIL_HANDLED);
    EXPECT_EQ(handler.seen[1].code, 0x60000025);
    EXPECT_NE(handler.seen[0].id, handler.seen[1].id);
    EXPECT_NE(handler.seen[0].sender, handler.seen[1].sender);
}

TEST(MessageBusSendCode, ReturnsTrueWhateverTheDispatchGave) {
    CMessageImp bus;
    // An arbitrary start value makes it visible whether the dispatch wrote to result at all.
    int32_t result = 99;
    // SendCode returns true even for a channel below the minimum, where result stays 99. A caller
    // learns the outcome from result, and only if it set a known value beforehand.
    EXPECT_TRUE(bus.SendCode(1, 0x5FFFFFFF, DELIVER_ALL, &result));
    EXPECT_EQ(result, 99) << "an invalid channel leaves the result alone";
    // With a valid channel but no listener on it, the dispatch does write a result, while the
    // return value is still true.
    EXPECT_TRUE(bus.SendCode(1, kChannelA, DELIVER_FIRST, &result));
    EXPECT_EQ(result, MSG_RESULT_NO_LISTENER);
}

// Finding nothing to remove counts as success, with or without mask bits, and a null pattern is
// accepted too.
TEST(MessageBusPending, RemovingFromTheEmptyStoreSucceeds) {
    CMessageImp bus;
    MessageRecord pattern;
    EXPECT_TRUE(bus.RemovePendingMessages(&pattern, 0, 0));
    EXPECT_TRUE(bus.RemovePendingMessages(&pattern, MATCH_ID | MATCH_TEXT, 3));
    EXPECT_TRUE(bus.RemovePendingMessages(nullptr, 0, 0));
}

} // namespace
} // namespace TAVRO::Test
