// Registrations and removals at the top level, in long runs between dispatches, checked against
// a plain model (per channel, an ordered map from level and id to the listener): every dispatch
// delivers exactly the model's listeners in the model's order, and every removal tells the
// handler once per copy. The runs make additions wait in large numbers, remove them before and
// after they reach a dispatch, and remove more than half of a channel at once.
#include "message/BusTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <tuple>

namespace TAVRO::Test {
namespace {

constexpr unsigned kChannels[] = {0x60000100, 0x60000200, 0x60000300};
constexpr unsigned kLevels[] = {0x60000000, 0x70000000, DEFAULT_MESSAGE_LEVEL};

struct ModelKey {
    unsigned level;
    GUID id;
    bool operator<(const ModelKey& other) const {
        if (level != other.level) {
            return level < other.level;
        }
        return TAVRO::Platform::GuidLess(id, other.id);
    }
};

class RecordingHandler : public IMessageHandler {
public:
    bool OnMessage(MessageRecord*, const MessageListener* listener) override {
        delivered.push_back(listener->id);
        return false;
    }
    void OnListenerRemoved(const MessageListener* listener) override { ++removed[listener->id]; }
    std::vector<GUID> delivered;
    std::map<GUID, int, TAVRO::Platform::GuidOrder> removed;
};

class IndexModel {
public:
    explicit IndexModel(unsigned seed) : rng_(seed) {}

    void Register() {
        MessageListener listener;
        listener.handler = &handler_;
        listener.level = kLevels[Pick(std::size(kLevels))];
        const std::size_t channelCount = 1 + Pick(2);
        for (std::size_t i = 0; i < channelCount; ++i) {
            listener.channels.push_back(kChannels[Pick(std::size(kChannels))]);
        }
        ASSERT_TRUE(bus_.RegisterListener(&listener));
        std::vector<unsigned> distinct;
        for (unsigned channel : listener.channels) {
            if (model_[channel].emplace(ModelKey{listener.level, listener.id}, 0).second) {
                distinct.push_back(channel);
            }
        }
        live_.push_back({listener.id, listener.level, distinct});
    }

    void UnregisterOne() {
        if (live_.empty()) {
            return;
        }
        const std::size_t i = Pick(live_.size());
        const auto [id, level, channels] = live_[i];
        live_[i] = live_.back();
        live_.pop_back();
        handler_.removed.clear();
        ASSERT_TRUE(bus_.UnregisterListener(&id));
        EXPECT_EQ(handler_.removed[id], static_cast<int>(channels.size()));
        for (unsigned channel : channels) {
            model_[channel].erase(ModelKey{level, id});
        }
    }

    void CheckDispatch() {
        const unsigned channel = kChannels[Pick(std::size(kChannels))];
        std::vector<GUID> expected;
        for (const auto& entry : model_[channel]) {
            expected.push_back(entry.first.id);
        }
        handler_.delivered.clear();
        MessageRecord message = MakeMessage({channel});
        int32_t result = 0;
        ASSERT_TRUE(bus_.Dispatch(&message, &result));
        ASSERT_EQ(handler_.delivered, expected) << "channel " << std::hex << channel;
    }

    // A dispatch aimed at `count` live listeners picked at random and one id never registered:
    // exactly those listeners are reached, in the model's order.
    void CheckTargetedDispatch(std::size_t count) {
        const unsigned channel = kChannels[Pick(std::size(kChannels))];
        MessageRecord message = MakeMessage({channel});
        message.targets.insert(TAVRO::Platform::NewGuid());
        for (std::size_t i = 0; i < count && !live_.empty(); ++i) {
            message.targets.insert(std::get<0>(live_[Pick(live_.size())]));
        }
        std::vector<GUID> expected;
        for (const auto& entry : model_[channel]) {
            if (message.targets.count(entry.first.id) != 0) {
                expected.push_back(entry.first.id);
            }
        }
        handler_.delivered.clear();
        int32_t result = 0;
        ASSERT_TRUE(bus_.Dispatch(&message, &result));
        ASSERT_EQ(handler_.delivered, expected) << "channel " << std::hex << channel;
    }

    // A run of `length` operations, each a registration with probability `registerShare`
    // (else a removal), followed by one checked dispatch.
    void Run(int length, double registerShare) {
        std::bernoulli_distribution registers(registerShare);
        for (int i = 0; i < length && !::testing::Test::HasFatalFailure(); ++i) {
            if (registers(rng_)) {
                Register();
            } else {
                UnregisterOne();
            }
        }
        CheckDispatch();
    }

    std::size_t Live() const { return live_.size(); }

private:
    std::size_t Pick(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
    }

    std::mt19937 rng_;
    CMessageImp bus_;
    RecordingHandler handler_;
    std::map<unsigned, std::map<ModelKey, int>> model_;
    std::vector<std::tuple<GUID, unsigned, std::vector<unsigned>>> live_;
};

TEST(MessageBusIndexModel, LongRunsOfChangesBetweenDispatchesMatchThePlainModel) {
    for (unsigned seed : {7u, 8u, 9u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        IndexModel model(seed);
        // Grow, churn with runs of every length, then drain to nothing.
        for (int round = 0; round < 40 && !HasFatalFailure(); ++round) {
            model.Run(1 + round * 7, 0.8);
        }
        for (int round = 0; round < 200 && !HasFatalFailure(); ++round) {
            model.Run(1 + (round % 13) * (round % 5), 0.5);
        }
        while (model.Live() > 0 && !HasFatalFailure()) {
            model.Run(1 + static_cast<int>(model.Live() / 3), 0.0);
        }
        model.CheckDispatch();
    }
}

// Channels of tens of thousands of listeners, where a registration merges the waiting additions
// itself and a targeted dispatch skips from target to target: every dispatch, targeted or not,
// still delivers the model's listeners in the model's order.
TEST(MessageBusIndexModel, CrowdedChannelsDeliverTargetsAndEveryoneInTheModelsOrder) {
    IndexModel model(11);
    for (int round = 0; round < 12 && !HasFatalFailure(); ++round) {
        model.Run(9000, 0.85);
        for (std::size_t targets : {1u, 2u, 5u}) {
            model.CheckTargetedDispatch(targets);
        }
    }
    for (int round = 0; round < 6 && !HasFatalFailure(); ++round) {
        model.Run(static_cast<int>(model.Live() / 2), 0.1);
        model.CheckTargetedDispatch(3);
    }
}

// A listener registered and removed many times on its own channel leaves no copy behind, and
// the crowd on the other channel keeps receiving in order.
TEST(MessageBusIndexModel, RepeatedPairsOnAQuietChannelLeaveTheCrowdIntact) {
    RecordingHandler handler;
    CMessageImp bus;
    std::map<ModelKey, int> crowd;
    for (int i = 0; i < 300; ++i) {
        MessageListener listener = MakeListener("crowd", &handler, {kChannels[0]});
        ASSERT_TRUE(bus.RegisterListener(&listener));
        crowd.emplace(ModelKey{listener.level, listener.id}, 0);
    }
    MessageListener own = MakeListener("own", &handler, {kChannels[1]});
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(bus.RegisterListener(&own));
        if (i % 100 == 0) {
            MessageRecord message = MakeMessage({kChannels[1]});
            int32_t result = 0;
            handler.delivered.clear();
            bus.Dispatch(&message, &result);
            ASSERT_EQ(handler.delivered, std::vector<GUID>{own.id});
        }
        ASSERT_TRUE(bus.UnregisterListener(&own.id));
    }
    EXPECT_EQ(handler.removed[own.id], 1000);
    MessageRecord probe = MakeMessage({kChannels[1]}, DELIVER_FIRST);
    int32_t result = 0;
    bus.Dispatch(&probe, &result);
    EXPECT_EQ(result, MSG_RESULT_NO_LISTENER);

    handler.delivered.clear();
    MessageRecord message = MakeMessage({kChannels[0]});
    bus.Dispatch(&message, &result);
    std::vector<GUID> expected;
    for (const auto& entry : crowd) {
        expected.push_back(entry.first.id);
    }
    EXPECT_EQ(handler.delivered, expected);
}

// Inside a dispatch a handler empties the bus, then registers a new listener and one of the old
// ids again: the rest of that dispatch reaches nobody, and the next one reaches exactly those two.
TEST(MessageBusIndexModel, RegistrationsAfterUnregisterAllInsideADispatchSurviveIt) {
    struct EmptyingHandler : IMessageHandler {
        bool OnMessage(MessageRecord*, const MessageListener* listener) override {
            seen.push_back(listener->name);
            if (bus != nullptr) {
                CMessageImp* target = bus;
                bus = nullptr;
                target->UnregisterAllListeners();
                EXPECT_TRUE(target->RegisterListener(&fresh));
                EXPECT_TRUE(target->RegisterListener(&again));
            }
            return false;
        }
        CMessageImp* bus = nullptr;
        MessageListener fresh;
        MessageListener again;
        std::vector<std::string> seen;
    } handler;
    CMessageImp bus;
    std::vector<MessageListener> old;
    for (int i = 0; i < 20; ++i) {
        old.push_back(MakeListener("old", &handler, {kChannels[0], kChannels[1]}));
        ASSERT_TRUE(bus.RegisterListener(&old.back()));
    }
    // One old listener was never reached by a dispatch before the bus is emptied.
    MessageRecord first = MakeMessage({kChannels[0]});
    int32_t result = 0;
    bus.Dispatch(&first, &result);
    MessageListener late = MakeListener("late", &handler, {kChannels[0]});
    ASSERT_TRUE(bus.RegisterListener(&late));

    handler.bus = &bus;
    handler.fresh = MakeListener("fresh", &handler, {kChannels[0]});
    handler.again = old[5];
    handler.again.name = "again";
    handler.seen.clear();
    bus.Dispatch(&first, &result);
    EXPECT_EQ(handler.seen.size(), 1u);

    handler.seen.clear();
    bus.Dispatch(&first, &result);
    std::sort(handler.seen.begin(), handler.seen.end());
    EXPECT_EQ(handler.seen, (std::vector<std::string>{"again", "fresh"}));
    handler.seen.clear();
    MessageRecord second = MakeMessage({kChannels[1]});
    bus.Dispatch(&second, &result);
    EXPECT_EQ(handler.seen, std::vector<std::string>{"again"});
}

} // namespace
} // namespace TAVRO::Test
