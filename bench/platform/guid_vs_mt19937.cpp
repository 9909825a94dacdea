// One NewGuid against the anchor: drawing the same 16 bytes from std::mt19937_64 (two draws).
// Both sides run alternately in one process; the fastest round of each is compared.

#include "RatioReport.h"

#include <TAVRO/PLATFORM/Guid.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

using TAVRO::Bench::SecondsOf;

// Two million draws per timed round spread the cost of the two clock reads so thinly that it
// disappears from the per-draw figure.
constexpr int kDrawsPerRound = 2000000;
constexpr int kRounds = 15;
const char* const kRatioName = "guid_vs_mt19937";

} // namespace

int main() {
    if (!TAVRO::Bench::RatioWanted(kRatioName)) {
        return 0;
    }
    // One engine serves all the rounds, so seeding it is not timed and its state carries on from
    // round to round.
    std::mt19937_64 engine(std::random_device{}());
    auto guidRound = [] {
        return SecondsOf([] {
            for (int i = 0; i < kDrawsPerRound; ++i) {
                GUID g = TAVRO::Platform::NewGuid();
                // Marks the value as used, so the optimizer cannot drop the draw and leave an
                // empty loop.
                benchmark::DoNotOptimize(g);
            }
        });
    };
    auto anchorRound = [&engine] {
        return SecondsOf([&engine] {
            for (int i = 0; i < kDrawsPerRound; ++i) {
                // Two 8-byte draws fill the 16 bytes of one GUID.
                uint64_t words[2] = {engine(), engine()};
                GUID g;
                std::memcpy(&g, words, sizeof g);
                benchmark::DoNotOptimize(g);
            }
        });
    };

    // One discarded round of each side keeps first-run costs out of the comparison.
    guidRound();
    anchorRound();
    double bestGuid = 1e9;
    double bestAnchor = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        bestGuid = std::min(bestGuid, guidRound());
        bestAnchor = std::min(bestAnchor, anchorRound());
    }
    // Seconds per round become nanoseconds per draw: a best round of 0.05 s is 0.05 * 1e9 /
    // 2,000,000 = 25 ns.
    std::printf("# NewGuid %.2f ns, mt19937_64 x2 %.2f ns per 16 bytes\n",
                bestGuid * 1e9 / kDrawsPerRound, bestAnchor * 1e9 / kDrawsPerRound);
    TAVRO::Bench::PrintRatio(kRatioName, bestGuid / bestAnchor, "<=", 3.0);
    return 0;
}
