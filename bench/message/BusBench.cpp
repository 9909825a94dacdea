// Speed of the message bus against what a plug-in author would write instead, both sides in the
// same run: the dispatch ratios as the median of seven phases (see PhasedDispatchRatio), the
// others as the median ratio of rounds run back to back (see Ratio):
//   bus_dispatch1000_vs_virtual    DELIVER_ALL to 1,000 listeners / a loop of 1,000 virtual
//                                  OnMessage calls over an array of handlers
//   bus_dispatch1000_vs_function   the same dispatch / a loop over a std::vector of 1,000
//                                  std::function slots, each calling its handler's OnMessage
//   bus_dispatch1000_vs_signals2   the same dispatch / a Boost.Signals2 signal with 1,000 slots
//   bus_sendcode_vs_signals2       SendCode to one listener / an emission to one slot
//   bus_register10k_vs_map         10,000 listeners registered, then unregistered one by one /
//                                  the same 10,000 listeners copied into a std::map keyed by id,
//                                  then erased one by one
//   bus_register_crowded_vs_empty  one listener registered and unregistered on its own channel
//                                  while 30,000 listeners sit on another channel / the same on
//                                  an empty bus
// Every handler and slot does the same work: one virtual OnMessage call that counts. Each round
// checks its outcome (every handler reached once per delivery, every registration accepted,
// every listener gone again) and the program stops on a mismatch. With TAVRO_BENCH_VERBOSE set,
// the two times behind each ratio go to stderr.
#include "message/VirtualLoopAnchor.h"

#include "RatioReport.h"

#include "message/MessageImp.h"

#include <benchmark/benchmark.h>
#include <boost/signals2/signal.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace TAVRO::APP::System;
using TAVRO::Bench::Fail;
using TAVRO::Bench::PrintRatio;
using TAVRO::Bench::RatioWanted;

constexpr unsigned kChannel = 0x60000042;
constexpr unsigned kCrowdedChannel = 0x60000043;
constexpr std::size_t kListeners = 1000;
constexpr std::size_t kRegistrations = 10000;
constexpr std::size_t kCrowd = 30000;
constexpr int kCrowdedPairs = 2000;

class CountingHandler : public IMessageHandler {
public:
    bool OnMessage(MessageRecord*, const MessageListener*) override {
        ++calls_;
        return false;
    }
    void OnListenerRemoved(const MessageListener*) override { ++removals_; }
    std::size_t calls_ = 0;
    std::size_t removals_ = 0;
};

double Median(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Nanoseconds per call of `run`, timed over `repetitions` calls.
template <class Run> double Nanoseconds(Run& run, int repetitions) {
    const double seconds = TAVRO::Bench::SecondsOf([&] {
        for (int i = 0; i < repetitions; ++i) {
            run();
        }
    });
    return seconds * 1e9 / repetitions;
}

// Times both sides in alternating rounds and returns the median, over the rounds, of our time
// divided by the anchor's in the round next to it. Each pair of rounds runs back to back, so that
// both sides see the same machine: this processor runs a loop of indirect calls in sporadic short
// episodes about a third faster than usual (at the same clock), and a best round of each side
// would compare whichever side caught one with the other. After every round `check` is called
// with true for our side and false for the anchor's, and stops the program when the round did
// not do its work.
template <class Ours, class Anchor, class Check>
double Ratio(Ours ours, Anchor anchor, Check check, int repetitions, int rounds = 301) {
    std::vector<double> oursTimes;
    std::vector<double> anchorTimes;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        oursTimes.push_back(Nanoseconds(ours, repetitions));
        check(true);
        anchorTimes.push_back(Nanoseconds(anchor, repetitions));
        check(false);
        ratios.push_back(oursTimes.back() / anchorTimes.back());
    }
    if (std::getenv("TAVRO_BENCH_VERBOSE") != nullptr) {
        std::fprintf(stderr, "  median round: ours %.1f ns, anchor %.1f ns\n", Median(oursTimes),
                     Median(anchorTimes));
    }
    return Median(ratios);
}

// Times `rounds` rounds of one side, then as many of the other (`oursFirst` says which comes
// first), and returns the median round of ours divided by the anchor's. `check` is called as in
// Ratio.
template <class Ours, class Anchor, class Check>
double BlockRatio(Ours ours, Anchor anchor, Check check, int repetitions, int rounds,
                  bool oursFirst) {
    std::vector<double> oursTimes;
    std::vector<double> anchorTimes;
    auto time = [&](bool oursNow) {
        for (int round = 0; round < rounds; ++round) {
            if (oursNow) {
                oursTimes.push_back(Nanoseconds(ours, repetitions));
            } else {
                anchorTimes.push_back(Nanoseconds(anchor, repetitions));
            }
            check(oursNow);
        }
    };
    time(oursFirst);
    time(!oursFirst);
    if (std::getenv("TAVRO_BENCH_VERBOSE") != nullptr) {
        std::fprintf(stderr, "  median round: ours %.1f ns, anchor %.1f ns\n", Median(oursTimes),
                     Median(anchorTimes));
    }
    return Median(oursTimes) / Median(anchorTimes);
}

// How many times a dispatch of `message` on `bus` reaches a handler.
std::size_t Reached(CMessageImp& bus, MessageRecord& message,
                    const std::vector<CountingHandler>& handlers) {
    auto total = [&handlers] {
        std::size_t sum = 0;
        for (const CountingHandler& h : handlers) {
            sum += h.calls_;
        }
        return sum;
    };
    const std::size_t before = total();
    int32_t result = 0;
    if (!bus.Dispatch(&message, &result)) {
        Fail("bench_message: a valid message was refused");
    }
    return total() - before;
}

// 1,000 handlers, each registered as one listener on the channel.
struct ThousandListeners {
    ThousandListeners() {
        handlers.resize(kListeners);
        for (std::size_t i = 0; i < kListeners; ++i) {
            MessageListener listener;
            listener.channels = {kChannel};
            listener.handler = &handlers[i];
            if (!bus.RegisterListener(&listener)) {
                Fail("bench_message: a registration was refused");
            }
            listeners.push_back(listener);
            handlerPointers.push_back(&handlers[i]);
        }
        message.channels = {kChannel};
        message.mode = DELIVER_ALL;
        if (Reached(bus, message, handlers) != kListeners) {
            Fail("bench_message: a dispatch did not reach every handler once");
        }
    }

    std::size_t TotalCalls() const {
        std::size_t sum = 0;
        for (const CountingHandler& h : handlers) {
            sum += h.calls_;
        }
        return sum;
    }

    // Times `ours` (one dispatch) against `anchor` (one pass over the handlers) in blocks (see
    // BlockRatio), checking after each round that both reached every handler once per
    // repetition.
    template <class Anchor>
    double DispatchRatio(Anchor anchor, int repetitions, int rounds, bool oursFirst) {
        std::size_t counted = TotalCalls();
        auto check = [&](bool) {
            const std::size_t now = TotalCalls();
            if (now - counted != kListeners * static_cast<std::size_t>(repetitions)) {
                Fail("bench_message: a round did not reach every handler once per delivery");
            }
            counted = now;
        };
        return BlockRatio(
            [&] {
                bus.Dispatch(&message, &result);
                benchmark::ClobberMemory();
            },
            anchor, check, repetitions, rounds, oursFirst);
    }

    std::vector<CountingHandler> handlers;
    std::vector<IMessageHandler*> handlerPointers;
    std::vector<MessageListener> listeners;
    CMessageImp bus;
    MessageRecord message;
    int32_t result = 0;
};

// The dispatch ratios are taken in phases, each over a bus, handlers and anchor built afresh and
// timing one side's rounds, then the other's, the order alternating from phase to phase; the
// median phase is reported. On this processor two loops of indirect calls timed in alternating
// rounds slow each other down by up to half, by chance of how the processor's predictors take
// them in; and each loop runs for a while at one of a few speeds, so a single phase would report
// a chance too.
constexpr int kDispatchPhases = 7;
constexpr int kRoundsPerPhase = 43;

// `makeAnchor(world)` gives the anchor's pass over the world's handlers.
template <class MakeAnchor> double PhasedDispatchRatio(MakeAnchor makeAnchor, int repetitions) {
    std::vector<double> phases;
    // Every world stays until the last phase, so that each phase's world lies elsewhere in memory.
    std::vector<std::unique_ptr<ThousandListeners>> worlds;
    for (int phase = 0; phase < kDispatchPhases; ++phase) {
        worlds.push_back(std::make_unique<ThousandListeners>());
        ThousandListeners& world = *worlds.back();
        phases.push_back(
            world.DispatchRatio(makeAnchor(world), repetitions, kRoundsPerPhase, phase % 2 == 0));
        if (std::getenv("TAVRO_BENCH_VERBOSE") != nullptr) {
            std::fprintf(stderr, "  phase %d: %.3f\n", phase, phases.back());
        }
    }
    return Median(phases);
}

void DispatchAgainstVirtualLoop() {
    const double ratio = PhasedDispatchRatio(
        [](ThousandListeners& world) {
            return [&world] {
                bus_bench::CallEveryHandler(world.handlerPointers.data(), world.listeners.data(),
                                            kListeners, &world.message);
                benchmark::ClobberMemory();
            };
        },
        200);
    PrintRatio("bus_dispatch1000_vs_virtual", ratio, "<=", 2.0);
}

void DispatchAgainstFunctions() {
    const double ratio = PhasedDispatchRatio(
        [](ThousandListeners& world) {
            auto slots = std::make_shared<std::vector<std::function<bool(MessageRecord*)>>>();
            for (std::size_t i = 0; i < kListeners; ++i) {
                IMessageHandler* handler = world.handlerPointers[i];
                const MessageListener* listener = &world.listeners[i];
                slots->emplace_back([handler, listener](MessageRecord* m) {
                    return handler->OnMessage(m, listener);
                });
            }
            return [&world, slots] {
                for (const auto& slot : *slots) {
                    slot(&world.message);
                }
                benchmark::ClobberMemory();
            };
        },
        200);
    PrintRatio("bus_dispatch1000_vs_function", ratio, "<=", 1.1);
}

void DispatchAgainstSignals2() {
    const double ratio = PhasedDispatchRatio(
        [](ThousandListeners& world) {
            auto signal = std::make_shared<boost::signals2::signal<void(MessageRecord*)>>();
            for (std::size_t i = 0; i < kListeners; ++i) {
                IMessageHandler* handler = world.handlerPointers[i];
                const MessageListener* listener = &world.listeners[i];
                signal->connect(
                    [handler, listener](MessageRecord* m) { handler->OnMessage(m, listener); });
            }
            return [&world, signal] {
                (*signal)(&world.message);
                benchmark::ClobberMemory();
            };
        },
        50);
    PrintRatio("bus_dispatch1000_vs_signals2", ratio, "<=", 0.2);
}

void SendCodeAgainstSignals2() {
    CMessageImp bus;
    CountingHandler handler;
    MessageListener listener;
    listener.channels = {kChannel};
    listener.handler = &handler;
    if (!bus.RegisterListener(&listener)) {
        Fail("bench_message: a registration was refused");
    }
    int32_t result = 0;

    boost::signals2::signal<void(int32_t)> signal;
    CountingHandler slotHandler;
    IMessageHandler* target = &slotHandler;
    MessageRecord slotMessage;
    signal.connect([target, &slotMessage, &listener](int32_t code) {
        slotMessage.code = code;
        target->OnMessage(&slotMessage, &listener);
    });

    constexpr int kRepetitions = 10000;
    auto check = [&](bool oursRan) {
        CountingHandler& counted = oursRan ? handler : slotHandler;
        if (counted.calls_ != kRepetitions || result != MSG_RESULT_OK) {
            Fail("bench_message: a code did not reach its one listener");
        }
        counted.calls_ = 0;
    };
    const double ratio = Ratio(
        [&] {
            bus.SendCode(0x60000024, kChannel, DELIVER_ALL, &result);
            benchmark::ClobberMemory();
        },
        [&] {
            signal(0x60000024);
            benchmark::ClobberMemory();
        },
        check, kRepetitions);
    PrintRatio("bus_sendcode_vs_signals2", ratio, "<=", 1.0);
}

// The listeners of the registration benchmarks: distinct ids, one handler, one channel.
std::vector<MessageListener> MakeListeners(std::size_t count, unsigned channel,
                                           CountingHandler& handler) {
    std::vector<MessageListener> listeners(count);
    for (MessageListener& listener : listeners) {
        listener.channels = {channel};
        listener.handler = &handler;
    }
    return listeners;
}

// Whether a DELIVER_FIRST message on `channel` finds no listener.
bool ChannelIsEmpty(CMessageImp& bus, unsigned channel) {
    MessageRecord probe;
    probe.channels = {channel};
    probe.mode = DELIVER_FIRST;
    int32_t result = 0;
    return bus.Dispatch(&probe, &result) && result == MSG_RESULT_NO_LISTENER;
}

void RegisterAgainstMap() {
    CountingHandler handler;
    const std::vector<MessageListener> listeners = MakeListeners(kRegistrations, kChannel, handler);
    CMessageImp bus;
    MessageRecord message;
    message.channels = {kChannel};
    std::map<GUID, MessageListener, TAVRO::Platform::GuidOrder> registry;

    std::size_t accepted = 0;
    std::size_t erased = 0;
    auto ours = [&] {
        accepted = 0;
        for (const MessageListener& listener : listeners) {
            accepted += bus.RegisterListener(&listener) ? 1 : 0;
        }
        for (const MessageListener& listener : listeners) {
            bus.UnregisterListener(&listener.id);
        }
        benchmark::ClobberMemory();
    };
    auto anchor = [&] {
        accepted = 0;
        erased = 0;
        for (const MessageListener& listener : listeners) {
            accepted += registry.emplace(listener.id, listener).second ? 1 : 0;
        }
        for (const MessageListener& listener : listeners) {
            erased += registry.erase(listener.id);
        }
        benchmark::ClobberMemory();
    };
    // One checked pass of ours: every listener reached while registered, none afterwards.
    for (const MessageListener& listener : listeners) {
        bus.RegisterListener(&listener);
    }
    handler.calls_ = 0;
    int32_t result = 0;
    bus.Dispatch(&message, &result);
    if (handler.calls_ != kRegistrations) {
        Fail("bench_message: the registered listeners were not all reached");
    }
    for (const MessageListener& listener : listeners) {
        bus.UnregisterListener(&listener.id);
    }
    handler.removals_ = 0;
    auto check = [&](bool oursRan) {
        const bool done =
            oursRan ? accepted == kRegistrations && handler.removals_ == kRegistrations &&
                          ChannelIsEmpty(bus, kChannel)
                    : accepted == kRegistrations && erased == kRegistrations && registry.empty();
        if (!done) {
            Fail("bench_message: a registration round did not register and remove every "
                 "listener");
        }
        handler.removals_ = 0;
    };
    const double ratio = Ratio(ours, anchor, check, 1, 31);
    PrintRatio("bus_register10k_vs_map", ratio, "<=", 1.5);
}

void RegisterCrowdedAgainstEmpty() {
    CountingHandler crowdHandler;
    const std::vector<MessageListener> crowd = MakeListeners(kCrowd, kCrowdedChannel, crowdHandler);
    CMessageImp crowded;
    for (const MessageListener& listener : crowd) {
        if (!crowded.RegisterListener(&listener)) {
            Fail("bench_message: a registration was refused");
        }
    }
    MessageRecord crowdMessage;
    crowdMessage.channels = {kCrowdedChannel};
    int32_t result = 0;
    crowded.Dispatch(&crowdMessage, &result);
    if (crowdHandler.calls_ != kCrowd) {
        Fail("bench_message: the crowd was not reached");
    }
    CMessageImp empty;

    CountingHandler handler;
    const std::vector<MessageListener> own = MakeListeners(kCrowdedPairs, kChannel, handler);
    std::size_t accepted = 0;
    auto pairs = [&](CMessageImp& bus) {
        accepted = 0;
        for (const MessageListener& listener : own) {
            accepted += bus.RegisterListener(&listener) ? 1 : 0;
            bus.UnregisterListener(&listener.id);
        }
        benchmark::ClobberMemory();
    };
    auto check = [&](bool oursRan) {
        CMessageImp& bus = oursRan ? crowded : empty;
        if (accepted != own.size() || handler.removals_ != own.size() ||
            !ChannelIsEmpty(bus, kChannel)) {
            Fail("bench_message: a register and unregister pair did not take effect");
        }
        handler.removals_ = 0;
    };
    const double ratio = Ratio([&] { pairs(crowded); }, [&] { pairs(empty); }, check, 1, 101);
    if (!ChannelIsEmpty(empty, kCrowdedChannel) || ChannelIsEmpty(crowded, kCrowdedChannel)) {
        Fail("bench_message: the crowd changed");
    }
    PrintRatio("bus_register_crowded_vs_empty", ratio, "<=", 1.5);
}

} // namespace

int main() {
    const bool dispatchVirtual = RatioWanted("bus_dispatch1000_vs_virtual");
    const bool dispatchFunction = RatioWanted("bus_dispatch1000_vs_function");
    const bool dispatchSignals = RatioWanted("bus_dispatch1000_vs_signals2");
    if (dispatchVirtual) {
        DispatchAgainstVirtualLoop();
    }
    if (dispatchFunction) {
        DispatchAgainstFunctions();
    }
    if (dispatchSignals) {
        DispatchAgainstSignals2();
    }
    if (RatioWanted("bus_sendcode_vs_signals2")) {
        SendCodeAgainstSignals2();
    }
    if (RatioWanted("bus_register10k_vs_map")) {
        RegisterAgainstMap();
    }
    if (RatioWanted("bus_register_crowded_vs_empty")) {
        RegisterCrowdedAgainstEmpty();
    }
    return 0;
}
