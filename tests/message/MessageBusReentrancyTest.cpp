// Handlers that dispatch, register and unregister while a dispatch runs.
#include "message/BusTestSupport.h"

#include <gtest/gtest.h>

#include <TAVRO/PLATFORM/Channels.h>

#include <algorithm>
#include <deque>
#include <functional>

namespace TAVRO::Test {
namespace {

// A handler whose behaviour each test writes; it logs "<name>:<message tag>".
class ScriptedHandler : public IMessageHandler {
public:
    // Keeps a reference, so the log has to outlive the handler.
    explicit ScriptedHandler(std::vector<std::string>& log) : log_(log) {}

    // Logs before running the script, so whatever the script causes appears after this entry. The
    // answer is false for every message.
    bool OnMessage(MessageRecord* message, const MessageListener* listener) override {
        log_.push_back(listener->name + ":" + std::to_string(message->tag));
        if (onMessage) {
            onMessage(message, listener);
        }
        return false;
    }
    void OnListenerRemoved(const MessageListener* listener) override {
        log_.push_back("removed " + listener->name);
        if (onRemoved) {
            onRemoved(listener);
        }
    }

    std::function<void(MessageRecord*, const MessageListener*)> onMessage;
    std::function<void(const MessageListener*)> onRemoved;

private:
    std::vector<std::string>& log_;
};

class MessageBusReentrancy : public ::testing::Test {
protected:
    // Returns the stored listener so a test can use its id later. The id is read from this object,
    // not from a copy inside the bus.
    MessageListener& Add(const std::string& name, unsigned level,
                         std::vector<unsigned> channels = {kChannelA}) {
        listeners.push_back(MakeListener(name, &handler, std::move(channels), level));
        EXPECT_TRUE(bus.RegisterListener(&listeners.back()));
        return listeners.back();
    }
    // May also be called from a script, where it becomes a nested dispatch with a message of its
    // own.
    void Send(int32_t tag, std::vector<unsigned> channels = {kChannelA}) {
        MessageRecord message = MakeMessage(std::move(channels));
        message.tag = tag;
        int32_t result = 0;
        EXPECT_TRUE(bus.Dispatch(&message, &result));
    }

    CMessageImp bus;
    std::vector<std::string> log;
    // Must follow `log`, since members are constructed in declaration order and the handler binds
    // to it.
    ScriptedHandler handler{log};
    // A deque because push_back leaves references to existing elements valid; with a vector, a
    // second Add could invalidate the reference returned by the first.
    std::deque<MessageListener> listeners;
};

TEST_F(MessageBusReentrancy, AHandlerUnregisteringItselfKeepsItsCopyValidForTheObserver) {
    MessageListener& self = Add("self", 0x60000001);
    Add("next", 0x60000002);
    handler.onMessage = [&](MessageRecord*, const MessageListener* l) {
        if (l->name == "self") {
            // Removal happens while the bus is still delivering to this listener, so "removed
            // self" is logged before the observer's "after self".
            bus.UnregisterListener(&self.id);
        }
    };
    struct NameReader : IMessageObserver {
        std::vector<std::string>& log;
        explicit NameReader(std::vector<std::string>& l) : log(l) {}
        void AfterDelivery(MessageRecord*, const MessageListener* l, bool) override {
            log.push_back("after " + l->name); // reads the copy after its removal
        }
    } observer(log);
    // Naming the channel twice makes two passes over its listeners. The first reaches self and
    // next; in the second self is gone, so next alone receives tag 0 again.
    MessageRecord message = MakeMessage({kChannelA, kChannelA});
    message.observer = &observer;
    int32_t result = 0;

    bus.Dispatch(&message, &result);
    Send(2);

    EXPECT_EQ(log, (std::vector<std::string>{"self:0", "removed self", "after self", "next:0",
                                             "after next", "next:0", "after next", "next:2"}));
}

TEST_F(MessageBusReentrancy, AListenerUnregisteredBeforeItsTurnIsPassedOver) {
    Add("a", 0x60000001);
    // Registered on two channels, so its removal is reported twice, once per copy, and neither
    // channel of the message may deliver to it afterwards.
    MessageListener& b = Add("b", 0x60000002, {kChannelA, kChannelB});
    Add("c", 0x60000003);
    handler.onMessage = [&](MessageRecord*, const MessageListener* l) {
        if (l->name == "a") {
            bus.UnregisterListener(&b.id);
        }
    };

    Send(1, {kChannelA, kChannelB});

    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "removed b", "removed b", "c:1"}));
}

TEST_F(MessageBusReentrancy, AListenerRegisteredDuringADispatchStartsAfterIt) {
    Add("a", 0x60000002);
    Add("c", 0x60000004);
    // The levels place early before a, and late between a and c. This covers a newcomer behind the
    // current position as well as one still ahead of it.
    MessageListener early = MakeListener("early", &handler, {kChannelA}, 0x60000001);
    MessageListener late = MakeListener("late", &handler, {kChannelA}, 0x60000003);
    bool nested = false;
    handler.onMessage = [&](MessageRecord* m, const MessageListener* l) {
        // Without the tag check the nested message 2 would reach a and send another message 2
        // without end.
        if (l->name == "a" && m->tag == 1) {
            EXPECT_TRUE(bus.RegisterListener(&early));
            EXPECT_TRUE(bus.RegisterListener(&late));
            EXPECT_FALSE(bus.RegisterListener(&late)) << "the id is taken at once";
            nested = true;
            Send(2);
        }
    };
    TAVRO::Platform::ChannelCapture boxes;

    // The nested message 2 still goes to a and c alone, because the outer dispatch has not
    // returned. Message 3 is the first to see all four, in level order: early, a, late, c.
    Send(1);
    Send(3);

    EXPECT_TRUE(nested);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:2", "c:2", "c:1", "early:3", "a:3", "late:3",
                                             "c:3"}));
    // The one box comes from the refused second registration of late.
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(MessageBusReentrancy, NestedDispatchesNeitherSkipNorRepeat) {
    Add("a", 0x60000001, {kChannelA, kChannelB});
    Add("b", 0x60000002, {kChannelA});
    Add("c", 0x60000003, {kChannelA, kChannelB});
    handler.onMessage = [&](MessageRecord* m, const MessageListener* l) {
        // The nesting ends at tag 3. Message 2 goes to B first, giving a and c, then to A, where b
        // starts message 3; afterwards each interrupted pass resumes with its remaining listener,
        // c:2 and then c:1.
        if (l->name == "b" && m->tag < 3) {
            Send(m->tag + 1, {kChannelB, kChannelA});
        }
    };

    Send(1);

    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a:2", "c:2", "a:2", "b:2", "a:3", "c:3",
                                             "a:3", "b:3", "c:3", "c:2", "c:1"}));
}

TEST_F(MessageBusReentrancy, UnregisterAllDuringADispatchStopsEveryDelivery) {
    Add("a", 0x60000001);
    MessageListener& b = Add("b", 0x60000002);
    Add("c", 0x60000003);
    MessageListener added = MakeListener("added", &handler, {kChannelA}, 0x60000004);
    handler.onMessage = [&](MessageRecord*, const MessageListener* l) {
        if (l->name == "a") {
            // Registered and dropped within the same handler call, so it must not start when the
            // dispatch ends.
            bus.RegisterListener(&added);
            bus.UnregisterAllListeners();
        }
    };

    Send(1);
    Send(2);
    // No "removed" entries: unregistering everything does not call OnListenerRemoved, unlike
    // unregistering by id.
    EXPECT_EQ(log, (std::vector<std::string>{"a:1"}));

    handler.onMessage = nullptr;
    // Succeeds because the ids were released; the same goes for added, which had not yet taken
    // part in a dispatch.
    EXPECT_TRUE(bus.RegisterListener(&b));
    EXPECT_TRUE(bus.RegisterListener(&added));
    Send(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:3", "added:3"}));
}

TEST_F(MessageBusReentrancy, ReRegisteringAnIdDuringADispatchReplacesItAfterwards) {
    MessageListener& a = Add("a", 0x60000001);
    Add("b", 0x60000002);
    MessageListener replacement = MakeListener("a2", &handler, {kChannelA}, 0x60000003);
    // Shares a's id but has a later level, so its place after b in the last message shows that the
    // new settings apply.
    replacement.id = a.id;
    handler.onMessage = [&](MessageRecord* m, const MessageListener* l) {
        if (l->name == "b" && m->tag == 1) {
            bus.UnregisterListener(&a.id);
            EXPECT_TRUE(bus.RegisterListener(&replacement));
            // At this point the old listener is gone and the replacement is waiting, so message 2
            // reaches b alone.
            Send(2);
        }
    };

    Send(1);
    Send(3);

    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "removed a", "b:2", "b:3", "a2:3"}));
}

TEST_F(MessageBusReentrancy, OnListenerRemovedMayChangeTheListenersToo) {
    MessageListener& a = Add("a", 0x60000001, {kChannelA, kChannelB});
    MessageListener& b = Add("b", 0x60000002);
    MessageListener added = MakeListener("added", &handler, {kChannelA}, 0x60000003);
    bool changed = false;
    handler.onRemoved = [&](const MessageListener* l) {
        // The callback runs once for each of a's two channels; the flag makes the changes happen
        // on the first run only.
        if (l->name == "a" && !changed) {
            changed = true;
            bus.UnregisterListener(&b.id);
            // a is already unregistered although its second removal call is still to come, so this
            // call finds nothing and logs nothing.
            bus.UnregisterListener(&a.id);
            bus.RegisterListener(&added);
            // Reaches nobody: a and b are gone, and added waits until the outer UnregisterListener
            // returns. That wait therefore applies to removal callbacks as well as to dispatches.
            Send(1);
        }
    };

    bus.UnregisterListener(&a.id);
    Send(2);

    EXPECT_EQ(log, (std::vector<std::string>{"removed a", "removed b", "removed a", "added:2"}));
}

} // namespace
} // namespace TAVRO::Test

namespace TAVRO::Test {
namespace {

// A handler that dispatches its message again from every delivery: the nested dispatch past the
// limit is refused (with one debug text), the ones inside it end normally, and the stack never
// overflows. The bus works as before afterwards.
TEST_F(MessageBusReentrancy, AHandlerDispatchingFromEveryDeliveryIsStoppedAtTheNestingLimit) {
    std::vector<std::string> debug;
    TAVRO::Platform::SetDebugHandler([&debug](const std::string& text) { debug.push_back(text); });
    Add("echo", 0x60000001);
    unsigned deepest = 0;
    unsigned depth = 0;
    std::vector<bool> answers;
    handler.onMessage = [&](MessageRecord* message, const MessageListener*) {
        ++depth;
        deepest = std::max(deepest, depth);
        int32_t result = 0;
        answers.push_back(bus.Dispatch(message, &result));
        --depth;
    };
    Send(1);
    TAVRO::Platform::SetDebugHandler({});

    EXPECT_EQ(deepest, kMaxNestedDispatches);
    ASSERT_EQ(answers.size(), kMaxNestedDispatches);
    EXPECT_FALSE(answers.front()) << "the innermost call, made first to return, was refused";
    EXPECT_EQ(std::count(answers.begin(), answers.end(), false), 1);
    ASSERT_EQ(debug.size(), 1u);
    EXPECT_NE(debug[0].find("dispatches run inside one another"), std::string::npos);

    handler.onMessage = nullptr;
    log.clear();
    Send(2);
    EXPECT_EQ(log, (std::vector<std::string>{"echo:2"}));
}

} // namespace
} // namespace TAVRO::Test
