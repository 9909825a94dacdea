// How a message aimed at one listener scales with the listeners on its channel, both sizes in the
// same run, alternating, median of the rounds:
//   bus_targeted_250k_vs_250  one DELIVER_ALL dispatch targeting one listener of 250,000 on the
//                             channel / the same with 250 listeners on it
// The time to the first dispatch after registering 1,000,000 listeners (the merge of the
// additions) goes to stderr with TAVRO_BENCH_VERBOSE set. Every round checks that the target and
// nothing else was reached.
#include "RatioReport.h"

#include "message/MessageImp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace TAVRO::APP::System;
using TAVRO::Bench::Fail;
using TAVRO::Bench::PrintRatio;
using TAVRO::Bench::RatioWanted;

constexpr unsigned kChannel = 0x60000042;
constexpr std::size_t kSmall = 250;
constexpr std::size_t kLarge = 250000;
constexpr int kRounds = 31;
// Each round of one side takes about this long.
constexpr double kRoundNanoseconds = 2e6;

class CountingHandler : public IMessageHandler {
public:
    bool OnMessage(MessageRecord*, const MessageListener*) override {
        ++calls_;
        return false;
    }
    std::size_t calls_ = 0;
};

// A bus with `count` listeners on the channel, one handler each, and messages aimed at a few of
// them in turn.
struct TargetedBus {
    CMessageImp bus;
    std::vector<CountingHandler> handlers;
    std::vector<MessageRecord> messages;
    std::size_t next = 0;

    explicit TargetedBus(std::size_t count) : handlers(count) {
        std::vector<GUID> ids;
        for (std::size_t i = 0; i < count; ++i) {
            MessageListener listener;
            listener.channels = {kChannel};
            listener.handler = &handlers[i];
            if (!bus.RegisterListener(&listener)) {
                Fail("bench_message_targeted: a registration was refused");
            }
            ids.push_back(listener.id);
        }
        for (std::size_t i = 0; i < 64; ++i) {
            MessageRecord message;
            message.channels = {kChannel};
            message.targets = {ids[(i * 7919) % count]};
            messages.push_back(message);
        }
        int32_t result = 0;
        bus.Dispatch(&messages[0], &result); // merges the additions
        Reset();
    }
    void DispatchOne() {
        int32_t result = 0;
        bus.Dispatch(&messages[next], &result);
        next = (next + 1) % messages.size();
        benchmark::ClobberMemory();
    }
    std::size_t Reached() const {
        std::size_t sum = 0;
        for (const CountingHandler& h : handlers) {
            sum += h.calls_;
        }
        return sum;
    }
    void Reset() {
        for (CountingHandler& h : handlers) {
            h.calls_ = 0;
        }
    }
};

double Median(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

double NanosecondsPerDispatch(TargetedBus& side, int repetitions) {
    const double seconds = TAVRO::Bench::SecondsOf([&] {
        for (int i = 0; i < repetitions; ++i) {
            side.DispatchOne();
        }
    });
    if (side.Reached() != static_cast<std::size_t>(repetitions)) {
        Fail("bench_message_targeted: a targeted message did not reach exactly its target");
    }
    side.Reset();
    return seconds * 1e9 / repetitions;
}

void TargetedScaling() {
    TargetedBus small(kSmall);
    TargetedBus large(kLarge);
    // Enough dispatches for each side that a round lasts about kRoundNanoseconds.
    auto repetitionsFor = [](TargetedBus& side) {
        const double estimate = NanosecondsPerDispatch(side, 20);
        return static_cast<int>(std::clamp(kRoundNanoseconds / estimate, 20.0, 200000.0));
    };
    const int largeRepetitions = repetitionsFor(large);
    const int smallRepetitions = repetitionsFor(small);
    std::vector<double> ratios;
    std::vector<double> smallTimes;
    std::vector<double> largeTimes;
    for (int round = 0; round < kRounds; ++round) {
        largeTimes.push_back(NanosecondsPerDispatch(large, largeRepetitions));
        smallTimes.push_back(NanosecondsPerDispatch(small, smallRepetitions));
        ratios.push_back(largeTimes.back() / smallTimes.back());
    }
    if (std::getenv("TAVRO_BENCH_VERBOSE") != nullptr) {
        std::fprintf(stderr, "  median round: %zu listeners %.1f ns, %zu listeners %.1f ns\n",
                     kLarge, Median(largeTimes), kSmall, Median(smallTimes));
    }
    PrintRatio("bus_targeted_250k_vs_250", Median(ratios), "<=", 2.0);
}

// The first dispatch after a mass registration, for the verbose report.
void FirstDispatchAfterMassRegistration() {
    constexpr std::size_t kMass = 1000000;
    CountingHandler handler;
    CMessageImp bus;
    const double registering = TAVRO::Bench::SecondsOf([&] {
        for (std::size_t i = 0; i < kMass; ++i) {
            MessageListener listener;
            listener.channels = {kChannel};
            listener.handler = &handler;
            bus.RegisterListener(&listener);
        }
    });
    int32_t result = 0;
    MessageRecord message;
    message.channels = {kChannel};
    message.targets = {TAVRO::Platform::NewGuid()};
    const double first = TAVRO::Bench::SecondsOf([&] { bus.Dispatch(&message, &result); });
    std::fprintf(stderr, "  1,000,000 registrations %.1f ms, first dispatch %.2f ms\n",
                 registering * 1e3, first * 1e3);
}

} // namespace

int main() {
    if (RatioWanted("bus_targeted_250k_vs_250")) {
        TargetedScaling();
        if (std::getenv("TAVRO_BENCH_VERBOSE") != nullptr) {
            FirstDispatchAfterMassRegistration();
        }
    }
    return 0;
}
