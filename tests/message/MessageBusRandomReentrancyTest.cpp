// Many thousands of random operations, at the top and from inside handlers, checked against a
// model of the documented rule: listeners present when a dispatch starts receive it exactly once
// per matching channel in delivery order unless unregistered before their turn; an unregistered
// listener receives nothing more; a listener registered while the bus is calling out starts once
// that outermost call returns. Run under the sanitizers, it also proves that no copy handed to a
// handler or observer dangles.
#include "message/BusTestSupport.h"

#include <TAVRO/PLATFORM/Channels.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace TAVRO::Test {
namespace {

// Drives a real bus and a simple model side by side. Each operation of the world changes the model
// and calls the bus, which calls back through the handler and observer into the same world, where
// further operations may nest. A dispatch first predicts its deliveries into a frame on the stack
// and sends the frame's address along as the message's payload; the callbacks fill it in, and it
// is judged once the bus returns. For removals the model must change before the bus is called,
// because the callbacks already check against it.
constexpr unsigned kChannels[] = {0x60000100, 0x60000200, 0x60000300, 0x60000400};
// Few values, so many listeners share a level and the id has to decide between them. They include
// the smallest valid level and the largest unsigned one. Pick(5) here and Pick(4) for the channels
// repeat the array sizes and must change with them.
constexpr unsigned kLevels[] = {0x60000000, 0x60000001, 0x70000000, DEFAULT_MESSAGE_LEVEL,
                                0xFFFFFFFF};

// Declared ahead because the handler and the observer refer to the world that owns them; their
// bodies follow once the class is complete.
class RandomBusWorld;

// One successful registration. Its index is the listener's user value, so every copy says which
// registration it belongs to.
struct Registration {
    GUID id{};
    unsigned level = 0;
    std::vector<unsigned> channels; // distinct
    // Without a handler the model expects neither deliveries nor removal calls.
    bool hasHandler = false;
    GuidSet senders;
    bool registered = false;
    bool indexed = false; // registered and taking part in dispatches
    std::size_t removedCalls = 0;
};

// One running dispatch: the deliveries the model allows, and those that happened.
struct Frame {
    int32_t mode = DELIVER_ALL;
    // A registration on two of the message's channels appears twice, once in each channel's part.
    std::vector<int> expected; // registrations in delivery order, one entry per channel
    std::vector<int> delivered;
    // One answer per entry of delivered, in the same order; a throw is stored as false.
    std::vector<bool> handled;
    bool threw = false;
};

// A single handler serves all the listeners that have one; the copy passed in tells which
// registration is meant.
class WorldHandler : public IMessageHandler {
public:
    explicit WorldHandler(RandomBusWorld& world) : world_(world) {}
    bool OnMessage(MessageRecord* message, const MessageListener* listener) override;
    void OnListenerRemoved(const MessageListener* listener) override;

private:
    RandomBusWorld& world_;
};

// Reads the copy on both sides of a delivery, so the copy must outlive a handler that unregisters
// its own listener.
class WorldObserver : public IMessageObserver {
public:
    explicit WorldObserver(RandomBusWorld& world) : world_(world) {}
    void BeforeDelivery(MessageRecord*, const MessageListener* listener) override;
    void AfterDelivery(MessageRecord*, const MessageListener* listener, bool) override;

private:
    RandomBusWorld& world_;
};

// Counts how often the rare paths were taken; the test demands minimums, so that a run which
// hardly nests can't pass unnoticed.
struct Statistics {
    std::size_t dispatches = 0;
    std::size_t nestedDispatches = 0;
    std::size_t deliveries = 0;
    std::size_t registrationsInside = 0;
    std::size_t unregistrationsInside = 0;
    std::size_t selfUnregistrations = 0;
    std::size_t clashes = 0;
    std::size_t removedCallbacks = 0;
};

class RandomBusWorld {
public:
    explicit RandomBusWorld(unsigned seed) : rng_(seed) {}

    // Rolls 0-29 register, 30-47 unregister, 48 empties the bus and the rest dispatch. Below 5
    // live listeners it registers whatever the roll, and above 120 each roll from 30 up
    // unregisters, which pulls the population back without capping it.
    void TopLevelOperation() {
        const int roll = Pick(100);
        if (roll < 30 || live_.size() < 5) {
            RegisterRandom();
        } else if (roll < 48 || live_.size() > 120) {
            UnregisterRandom(nullptr);
        } else if (roll < 49) {
            UnregisterAll();
        } else {
            DispatchRandom();
        }
    }

    // Called for every delivery: checks it, records it, and maybe changes the bus.
    bool Delivered(MessageRecord* message, const MessageListener* copy) {
        // Kept as an index, not a reference, because a nested registration below can make regs_
        // reallocate.
        const int gen = CheckedRegistration(copy);
        EXPECT_TRUE(regs_[gen].registered) << "delivery to a listener already unregistered";
        // DispatchRandom put its own frame here, so a nested dispatch records into a different
        // one.
        Frame& frame = *static_cast<Frame*>(message->payload);
        frame.delivered.push_back(gen);
        ++stats_.deliveries;

        const int roll = Pick(1000);
        // The depth limit bounds the recursion. At depth 3 a roll of 10 fails this test and falls
        // into the next branch, so it registers a listener instead.
        if (roll < 25 && depth_ < 3) {
            ++stats_.nestedDispatches;
            DispatchRandom();
        } else if (roll < 75) {
            ++stats_.registrationsInside;
            RegisterRandom();
        } else if (roll < 100) {
            ++stats_.unregistrationsInside;
            UnregisterRandom(nullptr);
        } else if (roll < 115) {
            ++stats_.selfUnregistrations;
            // Points into the bus's own copy, which this very call gives up; UnregisterRandom
            // therefore takes the id by value first.
            UnregisterRandom(&copy->id);
        } else if (roll < 116) {
            UnregisterAll();
        }
        // The copy must still be readable after whatever happened above.
        CheckedRegistration(copy);

        const bool answer = Pick(3) == 0;
        // Replaces whatever answer was drawn. False is pushed before throwing, so that handled
        // keeps one entry per delivery.
        if (Pick(40) == 0) {
            frame.threw = true;
            frame.handled.push_back(false);
            throw std::runtime_error("random handler failure");
        }
        frame.handled.push_back(answer);
        return answer;
    }

    // Runs once for each copy the bus drops. The call is counted before anything else, since the
    // operations below may re-enter this method for other listeners.
    void Removed(const MessageListener* copy) {
        const int gen = CheckedRegistration(copy);
        EXPECT_FALSE(regs_[gen].registered);
        ++regs_[gen].removedCalls;
        ++stats_.removedCallbacks;
        const int roll = Pick(100);
        if (roll < 5) {
            RegisterRandom();
        } else if (roll < 8) {
            UnregisterRandom(nullptr);
        } else if (roll < 10 && depth_ < 3) {
            DispatchRandom();
        }
    }

    int CheckedRegistration(const MessageListener* copy) {
        const int gen = copy->userValue;
        EXPECT_GE(gen, 0);
        EXPECT_LT(gen, static_cast<int>(regs_.size()));
        // The expectations above only record a failure and carry on, so a bad index is replaced by
        // 0 before callers use it on regs_.
        if (gen < 0 || gen >= static_cast<int>(regs_.size())) {
            return 0;
        }
        EXPECT_EQ(copy->id, regs_[gen].id);
        EXPECT_EQ(copy->level, regs_[gen].level);
        return gen;
    }

    void Finish() {
        UnregisterAll();
        // Each attempt to register an id that was already taken must have produced exactly one
        // captured box, and nothing else may have.
        EXPECT_EQ(boxes_.Boxes().size(), stats_.clashes);
    }

    const Statistics& Stats() const { return stats_; }
    CMessageImp& Bus() { return bus_; }

private:
    // Needs n of at least 1, since the range ends at n - 1; callers check that a list isn't empty
    // before picking from it.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // The bus calls out to this test while `depth_` is not zero: registrations wait until then.
    struct CallOut {
        RandomBusWorld& world;
        explicit CallOut(RandomBusWorld& w) : world(w) { ++world.depth_; }
        ~CallOut() {
            // Only the outermost call releases the waiting registrations: going from 2 to 1
            // changes nothing, going from 1 to 0 does. Copying registered keeps out a listener
            // that was removed again while it waited.
            if (--world.depth_ == 0) {
                for (int gen : world.waiting_) {
                    world.regs_[gen].indexed = world.regs_[gen].registered;
                }
                world.waiting_.clear();
            }
        }
    };

    void RegisterRandom() {
        MessageListener listener;
        // One time in twelve the id is that of a live listener and must clash. Otherwise one in
        // seven reuses an earlier id, which may be live or retired, and the rest keep the id the
        // new listener came with.
        if (!live_.empty() && Pick(12) == 0) {
            listener.id = regs_[live_[Pick(static_cast<int>(live_.size()))]].id;
        } else if (!usedIds_.empty() && Pick(7) == 0) {
            listener.id = usedIds_[Pick(static_cast<int>(usedIds_.size()))];
        } else {
            usedIds_.push_back(listener.id);
        }
        const int channelCount = 1 + Pick(3);
        for (int i = 0; i < channelCount; ++i) {
            listener.channels.push_back(kChannels[Pick(4)]);
        }
        listener.level = kLevels[Pick(5)];
        // Three values in forty spoil the listener: a level below the minimum, one bad channel
        // among good ones, or no channel at all.
        const int validity = Pick(40);
        if (validity == 0) {
            listener.level = 0x5FFFFFFF;
        } else if (validity == 1) {
            listener.channels.push_back(0x5FFFFFFF);
        } else if (validity == 2) {
            listener.channels.clear();
        }
        listener.handler = Pick(20) == 0 ? nullptr : &handler_;
        if (Pick(5) == 0) {
            listener.senders = {agreedSender_};
            if (Pick(2) == 0) {
                listener.senders.insert(TAVRO::Platform::NewGuid());
            }
        }
        // The index this registration will get if it succeeds. It must match gen below, so regs_
        // may grow only after the bus has accepted.
        listener.userValue = static_cast<int32_t>(regs_.size());

        const bool clash = current_.count(listener.id) != 0;
        const bool valid = validity > 2;
        // Counted even if the level or channels are invalid too, because Finish expects a box for
        // that attempt as well.
        stats_.clashes += clash ? 1 : 0;
        const bool registered = bus_.RegisterListener(&listener);
        EXPECT_EQ(registered, valid && !clash);
        if (!registered) {
            return;
        }
        Registration r;
        r.id = listener.id;
        r.level = listener.level;
        r.channels = listener.channels;
        // The picks may repeat a channel, but the bus keeps one copy per distinct channel, and
        // both the deliveries and the removal calls are counted by copy.
        std::sort(r.channels.begin(), r.channels.end());
        r.channels.erase(std::unique(r.channels.begin(), r.channels.end()), r.channels.end());
        r.hasHandler = listener.handler != nullptr;
        r.senders = listener.senders;
        r.registered = true;
        r.indexed = depth_ == 0;
        const int gen = static_cast<int>(regs_.size());
        regs_.push_back(r);
        if (depth_ > 0) {
            waiting_.push_back(gen);
        }
        current_[listener.id] = gen;
        live_.push_back(gen);
    }

    void UnregisterRandom(const GUID* chosen) {
        GUID id = TAVRO::Platform::NewGuid();
        if (chosen != nullptr) {
            id = *chosen;
        } else if (!live_.empty() && Pick(10) != 0) {
            // One time in ten, or with nobody live, the fresh id stays, and the bus must still
            // return true for an id it doesn't know.
            id = regs_[live_[Pick(static_cast<int>(live_.size()))]].id;
        }
        auto found = current_.find(id);
        const int gen = found == current_.end() ? -1 : found->second;
        // Done before the bus is called: Removed expects the registration to be off already, and
        // operations nested in it must not pick this listener again.
        if (gen >= 0) {
            regs_[gen].registered = false;
            regs_[gen].indexed = false;
            current_.erase(found);
            live_.erase(std::find(live_.begin(), live_.end(), gen));
        }
        {
            CallOut callOut(*this);
            EXPECT_TRUE(bus_.UnregisterListener(&id));
        }
        if (gen >= 0) {
            // The removal calls must all have come by the time UnregisterListener returns, even
            // inside a dispatch. A listener with a handler on three distinct channels gets three.
            const std::size_t expected = regs_[gen].hasHandler ? regs_[gen].channels.size() : 0;
            EXPECT_EQ(regs_[gen].removedCalls, expected) << "OnListenerRemoved once per copy";
        }
    }

    void UnregisterAll() {
        // The entries stay in regs_, since a running delivery may still hold a copy that refers to
        // its index.
        for (int gen : live_) {
            regs_[gen].registered = false;
            regs_[gen].indexed = false;
        }
        live_.clear();
        current_.clear();
        waiting_.clear();
        EXPECT_TRUE(bus_.UnregisterAllListeners());
    }

    void DispatchRandom() {
        ++stats_.dispatches;
        MessageRecord message;
        message.channels.clear();
        const int channelCount = 1 + Pick(3);
        for (int i = 0; i < channelCount; ++i) {
            unsigned channel = kChannels[Pick(4)];
            if (std::find(message.channels.begin(), message.channels.end(), channel) ==
                message.channels.end()) {
                message.channels.push_back(channel);
            }
        }
        const int modeRoll = Pick(10);
        message.mode = modeRoll < 6   ? DELIVER_ALL
                       : modeRoll < 7 ? DELIVER_FIRST
                       : modeRoll < 9 ? DELIVER_UNTIL_HANDLED
                                      : 5;
        if (Pick(4) == 0) {
            message.sender = agreedSender_;
        }
        if (Pick(6) == 0) {
            for (int gen : live_) {
                if (Pick(3) == 0) {
                    message.targets.insert(regs_[gen].id);
                }
            }
            // Keeps the set from being empty when no live listener was picked, as an empty set
            // means no restriction at all.
            message.targets.insert(TAVRO::Platform::NewGuid());
        }
        if (Pick(3) == 0) {
            message.observer = &observer_;
        }

        Frame frame;
        frame.mode = message.mode;
        // Taken before the bus runs, because the handlers change live_ during the dispatch.
        frame.expected = ExpectedDeliveries(message);
        message.payload = &frame;
        int32_t result = -1;
        {
            CallOut callOut(*this);
            EXPECT_TRUE(bus_.Dispatch(&message, &result));
        }
        Verify(frame, result);
    }

    std::vector<int> ExpectedDeliveries(const MessageRecord& message) const {
        std::vector<int> expected;
        for (unsigned channel : message.channels) {
            std::vector<int> onChannel;
            for (int gen : live_) {
                const Registration& r = regs_[gen];
                if (!r.indexed || !r.hasHandler ||
                    std::find(r.channels.begin(), r.channels.end(), channel) == r.channels.end()) {
                    continue;
                }
                if (!message.targets.empty() && message.targets.count(r.id) == 0) {
                    continue;
                }
                if (!r.senders.empty() && r.senders.count(message.sender) == 0) {
                    continue;
                }
                onChannel.push_back(gen);
            }
            // live_ isn't kept in delivery order, as removals and new registrations shuffle it by
            // time, so each channel's part is sorted by level, then id.
            std::sort(onChannel.begin(), onChannel.end(), [this](int a, int b) {
                if (regs_[a].level != regs_[b].level) {
                    return regs_[a].level < regs_[b].level;
                }
                return TAVRO::Platform::GuidLess(regs_[a].id, regs_[b].id);
            });
            expected.insert(expected.end(), onChannel.begin(), onChannel.end());
        }
        return expected;
    }

    void Verify(const Frame& frame, int32_t result) {
        // What was delivered is the expected order with some entries left out...
        std::size_t next = 0;
        std::vector<bool> matched(frame.expected.size(), false);
        std::size_t lastMatched = 0;
        for (int gen : frame.delivered) {
            // With {4, 7, 9} expected and {4, 9} delivered, this steps over 7 and marks entries 0
            // and 2. A delivery out of order runs off the end and fails.
            while (next < frame.expected.size() && frame.expected[next] != gen) {
                ++next;
            }
            ASSERT_LT(next, frame.expected.size()) << "a delivery out of order or not expected";
            matched[next] = true;
            lastMatched = next++;
        }
        const bool handledLast = !frame.handled.empty() && frame.handled.back();
        const bool stopped = (frame.mode == DELIVER_FIRST && !frame.delivered.empty()) ||
                             (frame.mode == DELIVER_UNTIL_HANDLED && handledLast);
        // ...and only entries of listeners unregistered meanwhile, up to where the mode stopped.
        const std::size_t walked = stopped ? lastMatched + 1 : frame.expected.size();
        for (std::size_t i = 0; i < walked; ++i) {
            if (!matched[i]) {
                // Checking after the dispatch is enough: a registration that was switched off
                // never comes back, as reusing its id creates a new index.
                EXPECT_FALSE(regs_[frame.expected[i]].registered)
                    << "a listener present throughout the dispatch was skipped";
            }
        }
        if (frame.mode == DELIVER_FIRST) {
            EXPECT_LE(frame.delivered.size(), 1u);
        }
        if (frame.mode == DELIVER_UNTIL_HANDLED) {
            // Each answer but the last must be false. Writing i + 1 avoids the wrap of size() - 1
            // when nothing was delivered.
            for (std::size_t i = 0; i + 1 < frame.handled.size(); ++i) {
                EXPECT_FALSE(frame.handled[i]) << "went on after a listener handled the message";
            }
        }
        switch (frame.mode) {
        case DELIVER_ALL:
            EXPECT_EQ(result, MSG_RESULT_OK);
            break;
        case DELIVER_FIRST:
            EXPECT_EQ(result, frame.delivered.empty() ? MSG_RESULT_NO_LISTENER
                              : handledLast           ? MSG_RESULT_OK
                                                      : MSG_RESULT_FAILED);
            break;
        case DELIVER_UNTIL_HANDLED:
            EXPECT_EQ(result, handledLast ? MSG_RESULT_OK : MSG_RESULT_FAILED);
            break;
        default:
            // Only an unknown mode lets a throw show in this way; DELIVER_ALL reports OK
            // regardless.
            EXPECT_EQ(result, frame.threw ? MSG_RESULT_FAILED : MSG_RESULT_NONE);
        }
    }

    std::mt19937 rng_;
    // Declared before bus_, so it exists before the bus and is destroyed after it.
    TAVRO::Platform::ChannelCapture boxes_;
    CMessageImp bus_;
    WorldHandler handler_{*this};
    WorldObserver observer_{*this};
    const GUID agreedSender_ = TAVRO::Platform::NewGuid();
    // Only ever appended to, which keeps the index in each copy's user value valid for the whole
    // run.
    std::vector<Registration> regs_;
    // Holds just the ids registered now, so a lookup tells whether a new registration will clash;
    // live_ lists the same registrations for random picks.
    std::map<GUID, int, TAVRO::Platform::GuidOrder> current_;
    std::vector<int> live_;
    std::vector<int> waiting_;
    std::vector<GUID> usedIds_;
    int depth_ = 0;
    Statistics stats_;
};

bool WorldHandler::OnMessage(MessageRecord* message, const MessageListener* listener) {
    return world_.Delivered(message, listener);
}
void WorldHandler::OnListenerRemoved(const MessageListener* listener) {
    world_.Removed(listener);
}
void WorldObserver::BeforeDelivery(MessageRecord*, const MessageListener* listener) {
    world_.CheckedRegistration(listener);
}
void WorldObserver::AfterDelivery(MessageRecord*, const MessageListener* listener, bool) {
    world_.CheckedRegistration(listener);
}

TEST(MessageBusRandomReentrancy, KeepsTheRuleUnderRandomChangesFromInsideHandlers) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomBusWorld world(seed);
        // Stops at the first failure of any kind, since a model out of step with the bus would
        // make the following operations fail as well.
        for (int i = 0; i < 20000 && !::testing::Test::HasFailure(); ++i) {
            world.TopLevelOperation();
        }
        world.Finish();
        if (::testing::Test::HasFailure()) {
            break;
        }
        const Statistics& s = world.Stats();
        // The run really exercised what it claims to.
        EXPECT_GT(s.nestedDispatches, 500u);
        EXPECT_GT(s.registrationsInside, 500u);
        EXPECT_GT(s.unregistrationsInside, 500u);
        EXPECT_GT(s.selfUnregistrations, 100u);
        EXPECT_GT(s.clashes, 50u);
        EXPECT_GT(s.removedCallbacks, 1000u);
        RecordProperty("deliveries_seed_" + std::to_string(seed), std::to_string(s.deliveries));
    }
}

} // namespace
} // namespace TAVRO::Test
