#pragma once

// Shared by the project benchmarks: the process's peak resident memory.

#include <cstdlib>
#include <fstream>
#include <string>

namespace project_bench {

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
