/*
 * Times a run of frames from construction onwards and shows its progress on a terminal. Done takes
 * the running count, not an increment, and stores it even when nothing is shown, because Rate and
 * Summary read it later. Speed is the average since the start, so the time left assumes that the
 * remaining frames go at that same pace.
 */
#pragma once

#include <TAVRO/PLATFORM/Terminal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace TAVRO::Host {

// "[####      ] frames 12 of 40, 8.5 a second, about 3 s left", rewritten in place on a
// terminal; silent otherwise. Summary() gives the one-line account of the whole.
class FlythroughProgress {
public:
    explicit FlythroughProgress(std::size_t total)
        : total_(total), shown_(Platform::StandardOutputIsTerminal()),
          start_(std::chrono::steady_clock::now()) {}

    void Done(std::size_t done) {
        done_ = done;
        if (!shown_) {
            return;
        }
        const double rate = Rate();
        const double left = rate > 0.0 ? double(total_ - done) / rate : 0.0;
        constexpr int kBarWidth = 30;
        // Multiplying before the integer division keeps the fraction: 12 of 40 gives 30 * 12 / 40
        // = 9 marks and 21 blanks. A total of 0 divides by 1 instead.
        const int filled = static_cast<int>(kBarWidth * done / std::max<std::size_t>(1, total_));
        std::printf("\r  [%.*s%*s] frames %zu of %zu, %.1f a second, about %.0f s left ", filled,
                    "##############################", kBarWidth - filled, "", done, total_, rate,
                    left);
        if (done == total_) {
            std::printf("\n");
        }
        // The text ends without a newline, so a line-buffered terminal could hold it back.
        std::fflush(stdout);
    }

    // "40 frames in 4.7 s, 8.5 a second"
    std::string Summary() const {
        char text[96];
        std::snprintf(text, sizeof text, "%zu frames in %.1f s, %.1f a second", done_, Seconds(),
                      Rate());
        return text;
    }

private:
    double Seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    double Rate() const {
        const double seconds = Seconds();
        return seconds > 0.0 ? double(done_) / seconds : 0.0;
    }

    std::size_t total_;
    std::size_t done_ = 0;
    bool shown_;
    std::chrono::steady_clock::time_point start_;
};

} // namespace TAVRO::Host
