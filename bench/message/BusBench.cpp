// Speed of the message bus against its anchors, both sides measured in the same run:
//   bus_dispatch1000_vs_virtual  DELIVER_ALL to 1,000 listeners / a loop of 1,000 virtual calls
//   bus_dispatch1000_vs_signals2 the same dispatch / a Boost.Signals2 signal with 1,000 slots
//   bus_sendcode_vs_signals2     SendCode to one listener / an emission to one slot
// Every handler and slot does the same work: one virtual OnMessage call that counts. With
// TAVRO_BENCH_VERBOSE set, the two times behind each ratio go to stderr.
#include "message/VirtualLoopAnchor.h"

#include "RatioReport.h"

#include "message/MessageImp.h"

#include <benchmark/benchmark.h>
#include <boost/signals2/signal.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace TAVRO::APP::System;
using TAVRO::Bench::PrintRatio;
using TAVRO::Bench::RatioWanted;

constexpr unsigned kChannel = 0x60000042;
constexpr std::size_t kListeners = 1000;

class CountingHandler : public IMessageHandler {
public:
    bool OnMessage(MessageRecord*, const MessageListener*) override {
        ++calls_;
        return false;
    }
    std::size_t calls_ = 0;
};

// Nanoseconds per call of `run`, timed over `repetitions` calls.
template <class Run> double Nanoseconds(Run& run, int repetitions) {
    const double seconds = TAVRO::Bench::SecondsOf([&] {
        for (int i = 0; i < repetitions; ++i) {
            run();
        }
    });
    return seconds * 1e9 / repetitions;
}

// Times both sides in alternating rounds, so that both see the same load on the machine, and
// returns the best of ours / the best of the anchor.
template <class Ours, class Anchor> double Ratio(Ours ours, Anchor anchor, int repetitions) {
    double bestOurs = 1e300;
    double bestAnchor = 1e300;
    for (int round = 0; round < 301; ++round) {
        bestOurs = std::min(bestOurs, Nanoseconds(ours, repetitions));
        bestAnchor = std::min(bestAnchor, Nanoseconds(anchor, repetitions));
    }
    if (std::getenv("TAVRO_BENCH_VERBOSE") != nullptr) {
        std::fprintf(stderr, "  ours %.1f ns, anchor %.1f ns\n", bestOurs, bestAnchor);
    }
    return bestOurs / bestAnchor;
}

// 1,000 handlers, each registered as one listener on the channel.
struct ThousandListeners {
    ThousandListeners() {
        handlers.resize(kListeners);
        for (std::size_t i = 0; i < kListeners; ++i) {
            MessageListener listener;
            listener.channels = {kChannel};
            listener.handler = &handlers[i];
            bus.RegisterListener(&listener);
            listeners.push_back(listener);
            handlerPointers.push_back(&handlers[i]);
        }
        message.channels = {kChannel};
        message.mode = DELIVER_ALL;
    }
    // Stops the program when a dispatch does not reach every handler once: the ratio would
    // measure something else.
    void CheckEveryHandlerIsReached() {
        std::size_t before = 0;
        for (const CountingHandler& h : handlers) {
            before += h.calls_;
        }
        bus.Dispatch(&message, &result);
        std::size_t after = 0;
        for (const CountingHandler& h : handlers) {
            after += h.calls_;
        }
        if (after - before != kListeners) {
            std::fprintf(stderr, "bench_message: dispatch reached %zu of %zu handlers\n",
                         after - before, kListeners);
            std::exit(1);
        }
    }

    std::vector<CountingHandler> handlers;
    std::vector<IMessageHandler*> handlerPointers;
    std::vector<MessageListener> listeners;
    CMessageImp bus;
    MessageRecord message;
    int32_t result = 0;
};

void DispatchAgainstVirtualLoop(ThousandListeners& world) {
    const double ratio = Ratio(
        [&] {
            world.bus.Dispatch(&world.message, &world.result);
            benchmark::ClobberMemory();
        },
        [&] {
            bus_bench::CallEveryHandler(world.handlerPointers.data(), world.listeners.data(),
                                        kListeners, &world.message);
            benchmark::ClobberMemory();
        },
        200);
    PrintRatio("bus_dispatch1000_vs_virtual", ratio, "<=", 2.0);
}

void DispatchAgainstSignals2(ThousandListeners& world) {
    boost::signals2::signal<void(MessageRecord*)> signal;
    for (std::size_t i = 0; i < kListeners; ++i) {
        IMessageHandler* handler = world.handlerPointers[i];
        const MessageListener* listener = &world.listeners[i];
        signal.connect([handler, listener](MessageRecord* m) { handler->OnMessage(m, listener); });
    }
    const double ratio = Ratio(
        [&] {
            world.bus.Dispatch(&world.message, &world.result);
            benchmark::ClobberMemory();
        },
        [&] {
            signal(&world.message);
            benchmark::ClobberMemory();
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
    bus.RegisterListener(&listener);
    int32_t result = 0;

    boost::signals2::signal<void(int32_t)> signal;
    CountingHandler slotHandler;
    IMessageHandler* target = &slotHandler;
    MessageRecord slotMessage;
    signal.connect([target, &slotMessage, &listener](int32_t code) {
        slotMessage.code = code;
        target->OnMessage(&slotMessage, &listener);
    });

    const double ratio = Ratio(
        [&] {
            bus.SendCode(0x60000024, kChannel, DELIVER_ALL, &result);
            benchmark::ClobberMemory();
        },
        [&] {
            signal(0x60000024);
            benchmark::ClobberMemory();
        },
        10000);
    PrintRatio("bus_sendcode_vs_signals2", ratio, "<=", 1.0);
}

} // namespace

int main() {
    const bool dispatchVirtual = RatioWanted("bus_dispatch1000_vs_virtual");
    const bool dispatchSignals = RatioWanted("bus_dispatch1000_vs_signals2");
    if (dispatchVirtual || dispatchSignals) {
        auto world = std::make_unique<ThousandListeners>();
        world->CheckEveryHandlerIsReached();
        if (dispatchVirtual) {
            DispatchAgainstVirtualLoop(*world);
        }
        if (dispatchSignals) {
            DispatchAgainstSignals2(*world);
        }
    }
    if (RatioWanted("bus_sendcode_vs_signals2")) {
        SendCodeAgainstSignals2();
    }
    return 0;
}
