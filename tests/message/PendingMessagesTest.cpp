// Removal of stored pending messages by pattern and mask.
#include "message/PendingMessages.h"
#include "message/BusTestSupport.h"

#include <gtest/gtest.h>

namespace TAVRO::Test {
namespace {

// Keeps the text and context of each call at the same index in two parallel lists. The text is
// copied out, so the checks need nothing from the message pointer once the call has returned.
class RemovalObserver : public IMessageObserver {
public:
    void OnPendingRemoved(MessageRecord* message, int32_t context) override {
        removed.push_back(message->text);
        contexts.push_back(context);
    }
    std::vector<std::string> removed;
    std::vector<int32_t> contexts;
};

// Two stored messages that differ in every field the mask can select.
class PendingRemoval : public ::testing::Test {
protected:
    // The loop in EachMaskBitSelectsItsField also calls this by hand, so each field is assigned
    // afresh. It empties neither the store nor the observers' lists; a caller that repeats it has
    // to do that first.
    void SetUp() override {
        // Id and sender are not set here: the cases for those two bits count on MakeMessage giving
        // the two messages different ones.
        first = MakeMessage({kChannelA});
        first.text = "first";
        first.tag = 1;
        first.code = 10;
        first.extra = 100;
        first.level = 0x60000001;
        first.payload = &first;
        first.observer = &observer;

        second = MakeMessage({kChannelB});
        second.text = "second";
        second.tag = 2;
        second.code = 20;
        second.extra = 200;
        second.level = 0x60000002;
        second.payload = &second;
        second.observer = &otherObserver;

        store.Add(first);
        store.Add(second);
    }

    // Joins the lists by observer, not by time: with both messages removed it gives "first",
    // "second" whichever went first.
    std::vector<std::string> Removed() const {
        std::vector<std::string> all = observer.removed;
        all.insert(all.end(), otherObserver.removed.begin(), otherObserver.removed.end());
        return all;
    }

    PendingMessages store;
    RemovalObserver observer;
    RemovalObserver otherObserver;
    MessageRecord first;
    MessageRecord second;
};

// The pattern is a copy of `first` with one field taken from `second`. A removal that looked at an
// unselected field would therefore spare `second`, and one that ignored the selected field would
// take `first`; either changes the list.
TEST_F(PendingRemoval, EachMaskBitSelectsItsField) {
    struct Case {
        const char* what;
        unsigned mask;
    };
    const Case cases[] = {
        {"id", MATCH_ID},           {"sender", MATCH_SENDER}, {"observer", MATCH_OBSERVER},
        {"tag", MATCH_TAG},         {"text", MATCH_TEXT},     {"code", MATCH_CODE},
        {"channel", MATCH_CHANNEL}, {"extra", MATCH_EXTRA},   {"level", MATCH_LEVEL},
        {"payload", MATCH_PAYLOAD},
    };
    for (const Case& c : cases) {
        // The framework runs SetUp once per test, not per case. Without this reset, messages and
        // recorded texts of earlier cases would add to the expected single "second".
        store = PendingMessages();
        observer.removed.clear();
        otherObserver.removed.clear();
        SetUp();
        // The pattern equals `second` only in the selected field.
        MessageRecord pattern = first;
        switch (c.mask) {
        case MATCH_ID:
            pattern.id = second.id;
            break;
        case MATCH_SENDER:
            pattern.sender = second.sender;
            break;
        case MATCH_OBSERVER:
            pattern.observer = second.observer;
            break;
        case MATCH_TAG:
            pattern.tag = second.tag;
            break;
        case MATCH_TEXT:
            pattern.text = second.text;
            break;
        case MATCH_CODE:
            pattern.code = second.code;
            break;
        case MATCH_CHANNEL:
            // One channel in common is enough: the pattern also lists a channel that `second` was
            // not made with, and `second` must still match through kChannelB.
            pattern.channels = {0x6FFFFFFF, kChannelB};
            break;
        case MATCH_EXTRA:
            pattern.extra = second.extra;
            break;
        case MATCH_LEVEL:
            pattern.level = second.level;
            break;
        case MATCH_PAYLOAD:
            pattern.payload = second.payload;
            break;
        }
        store.RemoveMatching(pattern, c.mask, 7);
        EXPECT_EQ(Removed(), std::vector<std::string>{"second"}) << c.what;
        store.RemoveMatching(pattern, c.mask, 7);
        EXPECT_EQ(Removed(), std::vector<std::string>{"second"}) << c.what << ": removed once";
    }
}

TEST_F(PendingRemoval, AllSelectedFieldsMustMatch) {
    MessageRecord pattern = second;
    // The code, 20, still matches, so a removal satisfied by either field alone would take
    // `second` here.
    pattern.text = "SECOND";
    store.RemoveMatching(pattern, MATCH_CODE | MATCH_TEXT, 0);
    EXPECT_TRUE(Removed().empty()) << "text compares with letter case";

    pattern.text = "second";
    store.RemoveMatching(pattern, MATCH_CODE | MATCH_TEXT, 0);
    EXPECT_EQ(Removed(), std::vector<std::string>{"second"});
}

TEST_F(PendingRemoval, MaskZeroRemovesEverythingInOrderAndTellsTheObservers) {
    // With no field selected there is nothing to compare, so the empty pattern matches both
    // messages. The context -5 must reach the observer unchanged.
    store.RemoveMatching(MessageRecord(), 0, -5);

    EXPECT_EQ(observer.removed, std::vector<std::string>{"first"});
    EXPECT_EQ(otherObserver.removed, std::vector<std::string>{"second"});
    EXPECT_EQ(observer.contexts, std::vector<int32_t>{-5});
    EXPECT_TRUE(store.Empty()) << "emptied level and channel entries are removed";
}

TEST_F(PendingRemoval, AnObserverThatThrowsDoesNotStopTheRemoval) {
    struct Throwing : IMessageObserver {
        int calls = 0;
        void OnPendingRemoved(MessageRecord*, int32_t) override {
            ++calls;
            throw std::runtime_error("observer failure");
        }
    } throwing;
    // The store filled by SetUp holds messages naming the recording observers, so it is replaced
    // before the messages are added again with the throwing one.
    store = PendingMessages();
    first.observer = &throwing;
    second.observer = &throwing;
    store.Add(first);
    store.Add(second);

    store.RemoveMatching(MessageRecord(), 0, 0);

    // Two calls show that the second message was still handled after the first call threw. The
    // exception must also stay inside RemoveMatching, or the test would end before this line.
    EXPECT_EQ(throwing.calls, 2);
    EXPECT_TRUE(store.Empty());
}

} // namespace
} // namespace TAVRO::Test
