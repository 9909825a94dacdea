// The delivering bus that the suites of other layers use in place of this one (ListenerBus.h)
// delivers as this bus does in the cases it claims: channels, targets, registration order, a
// handler that throws, listeners registered or removed around a dispatch, a clashing id. Listener
// ids are fixed, so that both buses see the same GUID order.

#include "message/BusTestSupport.h"
#include "support/ListenerBus.h"

#include <TAVRO/PLATFORM/Channels.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace TAVRO::Test {
namespace {

using Log = std::vector<std::string>;
using Scenario = std::function<void(IMessage& bus, Log& log)>;

Log Played(IMessage& bus, const Scenario& scenario) {
    // Captures the box that a clashing id raises while the scenario runs. Captured boxes are not
    // written to the log, so the comparison does not cover them.
    TAVRO::Platform::ChannelCapture boxes;
    Log log;
    scenario(bus, log);
    bus.UnregisterAllListeners();
    return log;
}

// Dispatches a DELIVER_ALL message on `channels` to `targets` (all when empty), observed.
void Send(IMessage& bus, Log& log, std::vector<unsigned> channels, GuidSet targets = {}) {
    RecordingObserver observer(log);
    MessageRecord message = MakeMessage(std::move(channels));
    message.targets = std::move(targets);
    message.observer = &observer;
    // Only the return value of Dispatch reaches the log. The result code is not compared.
    int32_t result = MSG_RESULT_NONE;
    log.push_back(bus.Dispatch(&message, &result) ? "dispatched" : "refused");
}

TEST(ListenerBusAgreement, DeliversAsTheBusDoes) {
    // Each scenario is written once against the bus interface and played on both buses, so the
    // expected log is never spelled out by hand.
    const struct {
        const char* name;
        Scenario scenario;
    } cases[] = {
        {"channels, levels and GUID order",
         [](IMessage& bus, Log& log) {
             LoggingHandler h(log);
             MessageListener first = MakeListener("first", &h, {kChannelA});
             MessageListener other = MakeListener("other", &h, {kChannelB});
             MessageListener second = MakeListener("second", &h, {kChannelB, kChannelA});
             MessageListener low = MakeListener("low", &h, {kChannelA}, MIN_MESSAGE_ID + 5);
             // The ids run against the order of registration: "second" has id 1 but is registered
             // after "first" with id 2. A bus that went by registration alone would log a
             // different order.
             first.id = MakeGuid(2);
             other.id = MakeGuid(3);
             second.id = MakeGuid(1);
             low.id = MakeGuid(4);
             bus.RegisterListener(&first);
             bus.RegisterListener(&other);
             bus.RegisterListener(&second);
             bus.RegisterListener(&low);
             Send(bus, log, {kChannelA});
             // "second" listens on both channels, so this log also shows how many copies such a
             // listener gets and in which order the channels are walked.
             Send(bus, log, {kChannelB, kChannelA});
         }},
        {"targets",
         [](IMessage& bus, Log& log) {
             LoggingHandler h(log);
             MessageListener first = MakeListener("first", &h, {kChannelA});
             MessageListener second = MakeListener("second", &h, {kChannelA});
             first.id = MakeGuid(1);
             second.id = MakeGuid(2);
             bus.RegisterListener(&first);
             bus.RegisterListener(&second);
             Send(bus, log, {kChannelA}, {second.id});
         }},
        {"a handler that throws",
         [](IMessage& bus, Log& log) {
             // The thrower logs its name before it throws, so the log shows the delivery, the
             // observer's exception entry and whether "next" is still reached. That one answers
             // true, which appears in its "after" entry.
             LoggingHandler thrower(log, false, true);
             LoggingHandler h(log, true);
             MessageListener first = MakeListener("thrower", &thrower, {kChannelA});
             MessageListener second = MakeListener("next", &h, {kChannelA});
             first.id = MakeGuid(1);
             second.id = MakeGuid(2);
             bus.RegisterListener(&first);
             bus.RegisterListener(&second);
             Send(bus, log, {kChannelA});
         }},
        {"listeners registered and removed around a dispatch",
         [](IMessage& bus, Log& log) {
             LoggingHandler h(log);
             MessageListener late = MakeListener("late", &h, {kChannelA});
             // Registers another listener from inside a delivery. Whether "late" already hears the
             // running dispatch is not stated here; the two logs only have to agree on it.
             struct Registering : IMessageHandler {
                 IMessage* bus;
                 MessageListener* late;
                 Log* log;
                 bool OnMessage(MessageRecord*, const MessageListener* self) override {
                     log->push_back(self->name);
                     bus->RegisterListener(late);
                     return false;
                 }
             } registering;
             registering.bus = &bus;
             registering.late = &late;
             registering.log = &log;
             MessageListener early = MakeListener("early", &registering, {kChannelA});
             MessageListener gone = MakeListener("gone", &h, {kChannelA});
             late.id = MakeGuid(3);
             early.id = MakeGuid(1);
             gone.id = MakeGuid(2);
             bus.RegisterListener(&early);
             bus.RegisterListener(&gone);
             // Removed before the first dispatch, so "gone" has the chance to log its removal but
             // should get no message.
             bus.UnregisterListener(&gone.id);
             Send(bus, log, {kChannelA});
             // With "early" still registered, the second dispatch would register "late" again
             // under an id already in use. Removing it leaves that dispatch to show "late" alone.
             bus.UnregisterListener(&early.id);
             Send(bus, log, {kChannelA});
         }},
        {"a clashing id",
         [](IMessage& bus, Log& log) {
             LoggingHandler h(log);
             MessageListener first = MakeListener("first", &h, {kChannelA});
             MessageListener clash = MakeListener("clash", &h, {kChannelA});
             // Both share one id before either is registered. The log keeps the answer to each
             // registration, and the dispatch then shows who is really on the bus.
             clash.id = first.id;
             log.push_back(bus.RegisterListener(&first) ? "registered" : "not registered");
             log.push_back(bus.RegisterListener(&clash) ? "registered" : "not registered");
             Send(bus, log, {kChannelA});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both buses are new for each case, so no listener carries over from one scenario to the
        // next.
        CMessageImp real;
        ListenerBus standIn;
        const Log expected = Played(real, c.scenario);
        // Two buses that did nothing would agree as well, so an empty log fails.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(Played(standIn, c.scenario), expected);
    }
}

} // namespace
} // namespace TAVRO::Test
