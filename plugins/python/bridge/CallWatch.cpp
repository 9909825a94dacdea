#include "bridge/CallWatch.h"

#include "bindings/Bindings.h"

#include <TAVRO/PLATFORM/Environment.h>

#include <pybind11/pybind11.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <thread>

#include <pthread.h>

namespace py = pybind11;

namespace TAVRO::Python {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kDefaultLimitSeconds = 30.0;
// How often the watchdog looks at the call running; a call is stopped within this much after
// its limit. A call begins and ends without waking the watchdog or reading the clock, so that a
// bus delivery to a Python listener stays cheap.
constexpr auto kPoll = std::chrono::milliseconds(50);
// How often an interrupted call that goes on is interrupted again.
constexpr auto kRepeat = std::chrono::seconds(1);

// The call watched now. Written by the watched thread and by the watchdog, each with the GIL
// held, so that the watchdog, after taking the GIL, sees the call as it is; read by the watchdog
// without the GIL only to decide whether to take it.
std::atomic<bool> gActive{false};
std::atomic<unsigned long> gGeneration{0};
std::atomic<unsigned long> gThreadId{0};
std::atomic<bool> gFired{false};

struct Watchdog {
    std::mutex mutex;
    std::condition_variable wake;
    std::thread thread;
    bool running = false;
    bool stop = false;
    double limit = kDefaultLimitSeconds;
};

Watchdog& State() {
    // Never destroyed: the thread is joined before the process's static destructors run.
    static Watchdog* watchdog = new Watchdog();
    return *watchdog;
}

// The limit in force; 0 while no watchdog runs or without a limit.
std::atomic<bool> gWatching{false};

// Watched calls running on the host's thread, the outermost one watched. Every watched call
// holds the GIL while it counts, so a plain counter is enough (and a thread-local one in a
// shared library would cost a call per look).
int gDepth = 0;

double ReadLimit() {
    std::string text;
    if (!Platform::GetEnvironmentValue("TAVRO_PYTHON_TIME_LIMIT", text) || text.empty()) {
        return kDefaultLimitSeconds;
    }
    if (text == "none") {
        return 0.0;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(value) || value < 0.0) {
        return kDefaultLimitSeconds;
    }
    return value;
}

// Raises the time-out in the watched call's thread if the call `generation` still runs and
// has not been interrupted within kRepeat.
void InterruptIfStillRunning(unsigned long generation) {
    const PyGILState_STATE gil = PyGILState_Ensure();
    if (gActive.load() && gGeneration.load() == generation) {
        const py::handle type = TimeLimitType();
        if (type) {
            PyThreadState_SetAsyncExc(gThreadId.load(), type.ptr());
        }
        gFired.store(true);
    }
    PyGILState_Release(gil);
}

void WatchLoop(double limitSeconds) {
    Watchdog& watchdog = State();
    const auto limit =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limitSeconds));
    unsigned long seen = 0;
    Clock::time_point seenSince;
    Clock::time_point lastInterrupt;
    bool seenActive = false;
    std::unique_lock<std::mutex> lock(watchdog.mutex);
    while (!watchdog.stop) {
        watchdog.wake.wait_for(lock, kPoll);
        if (watchdog.stop) {
            break;
        }
        const Clock::time_point now = Clock::now();
        const bool active = gActive.load(std::memory_order_relaxed);
        const unsigned long generation = gGeneration.load(std::memory_order_relaxed);
        if (!active) {
            seenActive = false;
            continue;
        }
        if (!seenActive || generation != seen) {
            // A call began since the last look: its time counts from now.
            seenActive = true;
            seen = generation;
            seenSince = now;
            lastInterrupt = Clock::time_point{};
            continue;
        }
        if (now - seenSince < limit || now - lastInterrupt < kRepeat) {
            continue;
        }
        lastInterrupt = now;
        // The GIL is taken without the mutex, which StopCallWatchdog holds only briefly.
        lock.unlock();
        InterruptIfStillRunning(generation);
        lock.lock();
    }
}

} // namespace

double CallTimeLimit() {
    Watchdog& watchdog = State();
    const std::lock_guard<std::mutex> lock(watchdog.mutex);
    return watchdog.running ? watchdog.limit : ReadLimit();
}

std::string TimeLimitText() {
    std::ostringstream text;
    text << "took longer than " << CallTimeLimit() << " s";
    return text.str();
}

void StartCallWatchdog() {
    Watchdog& watchdog = State();
    const std::lock_guard<std::mutex> lock(watchdog.mutex);
    if (watchdog.running) {
        return;
    }
    watchdog.limit = ReadLimit();
    watchdog.stop = false;
    watchdog.running = true;
    if (watchdog.limit > 0.0) {
        watchdog.thread = std::thread(WatchLoop, watchdog.limit);
        gWatching.store(true);
    }
}

void StopCallWatchdog() {
    Watchdog& watchdog = State();
    {
        const std::lock_guard<std::mutex> lock(watchdog.mutex);
        if (!watchdog.running) {
            return;
        }
        watchdog.stop = true;
        watchdog.running = false;
        gWatching.store(false);
    }
    watchdog.wake.notify_all();
    if (watchdog.thread.joinable()) {
        // The watchdog may be waiting for the GIL to interrupt a call that has just ended.
        PyThreadState* released =
            Py_IsInitialized() != 0 && PyGILState_Check() != 0 ? PyEval_SaveThread() : nullptr;
        watchdog.thread.join();
        if (released != nullptr) {
            PyEval_RestoreThread(released);
        }
    }
}

WatchedCall::WatchedCall() {
    if (gDepth++ != 0 || !gWatching.load(std::memory_order_relaxed)) {
        return;
    }
    // Python's thread ident is the thread's pthread_t; only GIL holders write these.
    gThreadId.store(static_cast<unsigned long>(pthread_self()), std::memory_order_relaxed);
    gFired.store(false, std::memory_order_relaxed);
    gGeneration.store(gGeneration.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    gActive.store(true, std::memory_order_release);
    watching_ = true;
}

WatchedCall::~WatchedCall() {
    Finish();
    --gDepth;
}

bool WatchedCall::Finish() {
    if (!watching_) {
        return timedOut_;
    }
    watching_ = false;
    timedOut_ = gFired.load(std::memory_order_relaxed);
    if (timedOut_) {
        // A time-out raised as the call came back, not yet seen, must not hit later code.
        PyThreadState_SetAsyncExc(gThreadId.load(std::memory_order_relaxed), nullptr);
    }
    gActive.store(false, std::memory_order_release);
    return timedOut_;
}

} // namespace TAVRO::Python
