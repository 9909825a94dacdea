#pragma once

// Shared by the project benchmarks: the process's peak resident memory, and the median ratio of
// rounds run in pairs.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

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

// The middle value (the upper of the two middle ones for an even count); 0 for none.
inline double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// What PairedRatio measured: the median over the pairs of our seconds divided by the anchor's in
// the same pair, the lowest and highest of those ratios, and each side's median seconds.
struct PairedRatio {
    double ratio = 0.0;
    double lowest = 0.0;
    double highest = 0.0;
    double oursSeconds = 0.0;
    double anchorSeconds = 0.0;
};

// Runs `pairs` pairs of rounds, each pair one round of each side back to back (the anchor first
// in even pairs, ours first in odd ones), each round returning the seconds it timed. On a machine
// that others share, the load changes from one second to the next: a best round of each side
// compares whichever side caught a quiet moment with the other, while the two rounds of a pair
// see the same machine, and the median of the pairs leaves out the pairs a burst disturbed.
template <class Ours, class Anchor>
PairedRatio MeasurePairs(Ours&& ours, Anchor&& anchor, int pairs) {
    std::vector<double> oursSeconds;
    std::vector<double> anchorSeconds;
    std::vector<double> ratios;
    for (int pair = 0; pair < pairs; ++pair) {
        double mine = 0.0;
        double theirs = 0.0;
        if (pair % 2 == 0) {
            theirs = anchor();
            mine = ours();
        } else {
            mine = ours();
            theirs = anchor();
        }
        oursSeconds.push_back(mine);
        anchorSeconds.push_back(theirs);
        ratios.push_back(mine / theirs);
    }
    PairedRatio result;
    if (ratios.empty()) {
        return result;
    }
    result.ratio = Median(ratios);
    result.lowest = *std::min_element(ratios.begin(), ratios.end());
    result.highest = *std::max_element(ratios.begin(), ratios.end());
    result.oursSeconds = Median(oursSeconds);
    result.anchorSeconds = Median(anchorSeconds);
    return result;
}

} // namespace project_bench
