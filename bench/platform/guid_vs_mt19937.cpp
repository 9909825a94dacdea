// One NewGuid against the anchor: drawing the same 16 bytes from std::mt19937_64 (two draws).
// Both sides run alternately in one process; the fastest round of each is compared.

#include <TAVRO/PLATFORM/Environment.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

namespace {

constexpr int kDrawsPerRound = 2000000;
constexpr int kRounds = 15;
const char* const kRatioName = "guid_vs_mt19937";

bool Wanted(const char* name) {
    std::string only;
    if (!TAVRO::Platform::GetEnvironmentValue("TAVRO_BENCH_ONLY", only) || only.empty()) {
        return true;
    }
    std::istringstream names(only);
    std::string each;
    while (names >> each) {
        if (each == name) {
            return true;
        }
    }
    return false;
}

template <class Body> double SecondsOf(Body body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
    if (!Wanted(kRatioName)) {
        return 0;
    }
    std::mt19937_64 engine(std::random_device{}());
    auto guidRound = [] {
        return SecondsOf([] {
            for (int i = 0; i < kDrawsPerRound; ++i) {
                GUID g = TAVRO::Platform::NewGuid();
                benchmark::DoNotOptimize(g);
            }
        });
    };
    auto anchorRound = [&engine] {
        return SecondsOf([&engine] {
            for (int i = 0; i < kDrawsPerRound; ++i) {
                uint64_t words[2] = {engine(), engine()};
                GUID g;
                std::memcpy(&g, words, sizeof g);
                benchmark::DoNotOptimize(g);
            }
        });
    };

    guidRound();
    anchorRound();
    double bestGuid = 1e9;
    double bestAnchor = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        bestGuid = std::min(bestGuid, guidRound());
        bestAnchor = std::min(bestAnchor, anchorRound());
    }
    std::printf("# NewGuid %.2f ns, mt19937_64 x2 %.2f ns per 16 bytes\n",
                bestGuid * 1e9 / kDrawsPerRound, bestAnchor * 1e9 / kDrawsPerRound);
    std::printf("ratio %s %.3f target <= 3.0\n", kRatioName, bestGuid / bestAnchor);
    return 0;
}
