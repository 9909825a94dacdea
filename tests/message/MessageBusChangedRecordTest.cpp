// A handler that changes the record's targets, observer or sender: the next copies of the same
// walk follow the record as the handler left it, also when a later handler changes it back.
#include "message/BusTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace TAVRO::Test {
namespace {

// Logs its listener's name, then changes the message as its listener's case says.
class ChangingHandler : public IMessageHandler {
public:
    using Change = std::function<void(MessageRecord&)>;
    explicit ChangingHandler(std::vector<std::string>& log) : log_(log) {}
    bool OnMessage(MessageRecord* message, const MessageListener* listener) override {
        log_.push_back(listener->name);
        if (auto it = changes.find(listener->name); it != changes.end()) {
            it->second(*message);
        }
        return false;
    }
    std::map<std::string, Change> changes;

private:
    std::vector<std::string>& log_;
};

class MessageBusChangedRecord : public ::testing::Test {
protected:
    // Registers listeners "A", "B", ... on channel A in this order of delivery; the ones named
    // in `filtered` have a sender set holding only `agreed`.
    void RegisterInOrder(int count, std::initializer_list<std::string> filtered = {}) {
        for (int i = 0; i < count; ++i) {
            const std::string name(1, static_cast<char>('A' + i));
            MessageListener listener =
                MakeListener(name, &handler, {kChannelA}, 0x60000001 + static_cast<unsigned>(i));
            if (std::find(filtered.begin(), filtered.end(), name) != filtered.end()) {
                listener.senders = {agreed};
            }
            ASSERT_TRUE(bus.RegisterListener(&listener));
            ids.push_back(listener.id);
        }
    }
    std::vector<std::string> Dispatch() {
        int32_t result = 0;
        EXPECT_TRUE(bus.Dispatch(&message, &result));
        return log;
    }

    CMessageImp bus;
    std::vector<std::string> log;
    ChangingHandler handler{log};
    RecordingObserver observer{log};
    std::vector<GUID> ids;
    const GUID agreed = TAVRO::Platform::NewGuid();
    MessageRecord message = MakeMessage({kChannelA});
};

TEST_F(MessageBusChangedRecord, TargetsSetByAHandlerFilterTheNextCopies) {
    RegisterInOrder(5);
    handler.changes["A"] = [this](MessageRecord& m) { m.targets = {ids[2], ids[4]}; };
    handler.changes["C"] = [](MessageRecord& m) { m.targets.clear(); };
    EXPECT_EQ(Dispatch(), (std::vector<std::string>{"A", "C", "D", "E"}));
}

// The same on a crowded channel, where the walk skips from target to target: a target added
// behind the walk's position and one taken away before it is reached both count, and clearing
// the targets delivers the rest of the channel.
TEST_F(MessageBusChangedRecord, TargetsChangedByAHandlerOnACrowdedChannel) {
    std::vector<std::string> names;
    std::vector<GUID> crowd;
    for (int i = 0; i < 3000; ++i) {
        const std::string name = "n" + std::to_string(i);
        MessageListener listener =
            MakeListener(name, &handler, {kChannelA}, 0x60000001 + static_cast<unsigned>(i));
        ASSERT_TRUE(bus.RegisterListener(&listener));
        crowd.push_back(listener.id);
    }
    handler.changes["n10"] = [&](MessageRecord& m) {
        m.targets.erase(crowd[2000]);
        m.targets.insert(crowd[5]); // already passed
        m.targets.insert(crowd[1500]);
    };
    handler.changes["n1500"] = [](MessageRecord& m) { m.targets.clear(); };
    message.targets = {crowd[2000], crowd[10], crowd[2999]};
    std::vector<std::string> expected = {"n10"};
    for (int i = 1500; i < 3000; ++i) {
        expected.push_back("n" + std::to_string(i));
    }
    EXPECT_EQ(Dispatch(), expected);
}

TEST_F(MessageBusChangedRecord, AnObserverGivenByAHandlerHearsFromThatDeliveryOn) {
    RegisterInOrder(4);
    handler.changes["A"] = [this](MessageRecord& m) { m.observer = &observer; };
    handler.changes["B"] = [](MessageRecord& m) { m.observer = nullptr; };
    EXPECT_EQ(Dispatch(),
              (std::vector<std::string>{"A", "after A false", "before B", "B", "C", "D"}));
}

TEST_F(MessageBusChangedRecord, ASenderSetByAHandlerIsTheOneTheNextSenderSetsSee) {
    RegisterInOrder(5, {"B", "D"});
    handler.changes["A"] = [this](MessageRecord& m) { m.sender = agreed; };
    handler.changes["B"] = [](MessageRecord& m) { m.sender = TAVRO::Platform::NewGuid(); };
    EXPECT_EQ(Dispatch(), (std::vector<std::string>{"A", "B", "C", "E"}));
}

} // namespace
} // namespace TAVRO::Test
