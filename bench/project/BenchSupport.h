#pragma once

// Shared by the project benchmarks: the TAVRO_BENCH_ONLY filter, timing, failure and the
// process's peak resident memory.

#include <TAVRO/PLATFORM/Environment.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace project_bench {

inline bool Wanted(const std::string& name) {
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

template <class Body> double SecondsOf(Body body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// The peak resident set of this process so far, in MiB (VmHWM); 0 when it cannot be read.
inline double PeakResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    return 0.0;
}

} // namespace project_bench
