// A handler that changes the message's mode: each step of the walk reads the mode when it comes
// to it (the stop after a delivery, the first-listener rule at the next copy, the result at the
// end), as the record's other fields are read where they are used.
#include "message/BusTestSupport.h"

#include <gtest/gtest.h>

namespace TAVRO::Test {
namespace {

// Logs its listener's name, sets the message's mode to `newMode` unless that is -1, answers
// `answer`.
class ModeChangingHandler : public IMessageHandler {
public:
    ModeChangingHandler(std::vector<std::string>& log, bool answer, int32_t newMode)
        : log_(log), answer_(answer), newMode_(newMode) {}
    bool OnMessage(MessageRecord* message, const MessageListener* listener) override {
        log_.push_back(listener->name);
        if (newMode_ != -1) {
            message->mode = newMode_;
        }
        return answer_;
    }

private:
    std::vector<std::string>& log_;
    bool answer_;
    int32_t newMode_;
};

struct Step {
    bool answer;
    int32_t newMode; // -1: left as it is
};

struct Case {
    const char* name;
    int32_t mode;
    Step a, b, c; // the three listeners, called in this order
    std::vector<std::string> called;
    int32_t result;
};

TEST(MessageBusModeChange, EachStepReadsTheModeWhenItComesToIt) {
    const std::vector<Case> cases{
        {"to until-handled by a handler that handled: the walk stops there",
         DELIVER_ALL,
         {true, DELIVER_UNTIL_HANDLED},
         {false, -1},
         {false, -1},
         {"A"},
         MSG_RESULT_OK},
        {"to first: the next listener is the last",
         DELIVER_ALL,
         {false, DELIVER_FIRST},
         {true, -1},
         {false, -1},
         {"A", "B"},
         MSG_RESULT_OK},
        {"first, changed to all: still stops, the result is all's",
         DELIVER_FIRST,
         {false, DELIVER_ALL},
         {false, -1},
         {false, -1},
         {"A"},
         MSG_RESULT_OK},
        {"until-handled, changed to all by a handler that handled: goes on",
         DELIVER_UNTIL_HANDLED,
         {true, DELIVER_ALL},
         {false, -1},
         {false, -1},
         {"A", "B", "C"},
         MSG_RESULT_OK},
        {"all, the last handler turns it to until-handled without handling",
         DELIVER_ALL,
         {true, -1},
         {true, -1},
         {false, DELIVER_UNTIL_HANDLED},
         {"A", "B", "C"},
         MSG_RESULT_FAILED},
        {"to another mode: every listener, the result stays none",
         DELIVER_UNTIL_HANDLED,
         {false, 7},
         {true, -1},
         {true, -1},
         {"A", "B", "C"},
         MSG_RESULT_NONE},
        {"to another mode and back to first",
         DELIVER_ALL,
         {false, 7},
         {false, DELIVER_FIRST},
         {false, -1},
         {"A", "B", "C"},
         MSG_RESULT_FAILED},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CMessageImp bus;
        std::vector<std::string> log;
        ModeChangingHandler a(log, test.a.answer, test.a.newMode);
        ModeChangingHandler b(log, test.b.answer, test.b.newMode);
        ModeChangingHandler c(log, test.c.answer, test.c.newMode);
        const MessageListener listeners[] = {MakeListener("A", &a, {kChannelA}, 0x60000001),
                                             MakeListener("B", &b, {kChannelA}, 0x60000002),
                                             MakeListener("C", &c, {kChannelA}, 0x60000003)};
        for (const MessageListener& listener : listeners) {
            ASSERT_TRUE(bus.RegisterListener(&listener));
        }
        MessageRecord message = MakeMessage({kChannelA}, test.mode);
        int32_t result = -1;
        ASSERT_TRUE(bus.Dispatch(&message, &result));
        EXPECT_EQ(log, test.called);
        EXPECT_EQ(result, test.result);
    }
}

// The walk goes on under the new rule where it stood, also across channels.
TEST(MessageBusModeChange, TheWalkGoesOnWhereItStoodAcrossChannels) {
    CMessageImp bus;
    std::vector<std::string> log;
    ModeChangingHandler toUntilHandled(log, false, DELIVER_UNTIL_HANDLED);
    ModeChangingHandler declines(log, false, -1);
    ModeChangingHandler handles(log, true, -1);
    const MessageListener listeners[] = {
        MakeListener("A1", &toUntilHandled, {kChannelA}, 0x60000001),
        MakeListener("A2", &declines, {kChannelA}, 0x60000002),
        MakeListener("B1", &declines, {kChannelB}, 0x60000001),
        MakeListener("B2", &handles, {kChannelB}, 0x60000002),
        MakeListener("B3", &declines, {kChannelB}, 0x60000003)};
    for (const MessageListener& listener : listeners) {
        ASSERT_TRUE(bus.RegisterListener(&listener));
    }
    MessageRecord message = MakeMessage({kChannelA, kChannelB}, DELIVER_ALL);
    int32_t result = -1;
    ASSERT_TRUE(bus.Dispatch(&message, &result));
    EXPECT_EQ(log, (std::vector<std::string>{"A1", "A2", "B1", "B2"}));
    EXPECT_EQ(result, MSG_RESULT_OK);
}

} // namespace
} // namespace TAVRO::Test
