#pragma once

// What every benchmark program shares: the TAVRO_BENCH_ONLY filter, timing one run of a body,
// stopping on a failure, and printing a "ratio <name> <value> target <op> <number>" line.

#include <TAVRO/PLATFORM/Environment.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace TAVRO::Bench {

// True when the ratio `name` is to be measured and printed: TAVRO_BENCH_ONLY is unset or empty,
// or lists `name` among its space-separated names.
inline bool RatioWanted(const std::string& name) {
    std::string only;
    if (!TAVRO::Platform::GetEnvironmentValue("TAVRO_BENCH_ONLY", only) || only.empty()) {
        return true;
    }
    std::istringstream names(only);
    std::string listed;
    while (names >> listed) {
        if (listed == name) {
            return true;
        }
    }
    return false;
}

// The wall-clock seconds (steady clock) one call of `body` takes.
template <class Body> double SecondsOf(Body&& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Writes `what` to stderr and ends the program with status 1: a failed step would make the
// ratio measure something else.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// Prints "ratio <name> <value> target <op> <target>" on stdout and flushes it, the value with
// `valueDecimals` and the target with `targetDecimals` decimals, e.g.
// "ratio guid_vs_mt19937 1.842 target <= 3.0".
inline void PrintRatio(const char* name, double value, const char* op, double target,
                       int valueDecimals = 3, int targetDecimals = 1) {
    std::printf("ratio %s %.*f target %s %.*f\n", name, valueDecimals, value, op, targetDecimals,
                target);
    std::fflush(stdout);
}

} // namespace TAVRO::Bench
