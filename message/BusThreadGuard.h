#pragma once

#include <atomic>
#include <thread>

namespace TAVRO::APP::System {

// Keeps the bus to one thread at a time. The thread inside the bus may enter again (handlers use
// the bus from inside a dispatch); another thread is refused until the first has left, so that
// no state of the bus is ever changed by two threads at once. Uncontended, entering costs one
// atomic exchange at the outermost call and nothing more in nested ones.
class BusThreadGuard {
public:
    // True when the calling thread is let in; Leave must follow.
    bool Enter() noexcept {
        const std::thread::id self = std::this_thread::get_id();
        // Only this thread ever stores its own id, so seeing it means it is inside already.
        if (owner_.load(std::memory_order_relaxed) == self) {
            ++depth_;
            return true;
        }
        std::thread::id none;
        if (!owner_.compare_exchange_strong(none, self, std::memory_order_acquire,
                                            std::memory_order_relaxed)) {
            return false;
        }
        depth_ = 1;
        return true;
    }

    void Leave() noexcept {
        if (--depth_ == 0) {
            owner_.store(std::thread::id(), std::memory_order_release);
        }
    }

private:
    std::atomic<std::thread::id> owner_{};
    unsigned depth_ = 0; // read and written only by the thread inside
};

// One call's stay in the bus: lets the calling thread in, or refuses it with a debug text naming
// `operation`.
class BusEntry {
public:
    BusEntry(BusThreadGuard& guard, const char* operation) noexcept;
    ~BusEntry() {
        if (entered_) {
            guard_.Leave();
        }
    }
    BusEntry(const BusEntry&) = delete;
    BusEntry& operator=(const BusEntry&) = delete;

    // False when the call was refused: it must change and call nothing.
    explicit operator bool() const { return entered_; }

private:
    BusThreadGuard& guard_;
    bool entered_;
};

} // namespace TAVRO::APP::System
