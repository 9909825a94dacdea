#include "bridge/CallWatch.h"

#include "bindings/Bindings.h"

#include <TAVRO/PLATFORM/Environment.h>

#include <pybind11/pybind11.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <thread>

namespace py = pybind11;

namespace TAVRO::Python {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kDefaultLimitSeconds = 30.0;
// How often an interrupted call that goes on is interrupted again.
constexpr auto kRepeat = std::chrono::seconds(1);
// How often the watchdog looks whether a call began.
constexpr auto kPoll = std::chrono::milliseconds(100);

struct Watch {
    std::mutex mutex;
    std::condition_variable wake;
    std::thread thread;
    bool running = false;
    bool stop = false;
    double limit = kDefaultLimitSeconds;
    // The call watched now.
    bool active = false;
    unsigned long generation = 0;
    unsigned long threadId = 0;
    Clock::time_point deadline;
    bool fired = false;
};

Watch& State() {
    // Never destroyed: the thread is joined before the process's static destructors run.
    static Watch* watch = new Watch();
    return *watch;
}

thread_local int gDepth = 0;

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

// Raises the time-out in the watched call's thread if that call still runs. Called with the
// mutex held and the GIL taken.
void Interrupt(Watch& watch) {
    const py::handle type = TimeLimitType();
    if (type) {
        PyThreadState_SetAsyncExc(watch.threadId, type.ptr());
    }
    watch.fired = true;
    watch.deadline = Clock::now() + kRepeat;
}

void WatchLoop() {
    Watch& watch = State();
    std::unique_lock<std::mutex> lock(watch.mutex);
    while (!watch.stop) {
        // Calls begin and end without waking this thread (a bus delivery must stay cheap): it
        // looks at least every kPoll.
        const Clock::time_point now = Clock::now();
        if (!watch.active || now < watch.deadline) {
            const Clock::time_point until =
                watch.active ? std::min(watch.deadline, now + kPoll) : now + kPoll;
            watch.wake.wait_until(lock, until);
            continue;
        }
        // The GIL is taken without the mutex, which the watched thread takes with the GIL held.
        const unsigned long generation = watch.generation;
        lock.unlock();
        const PyGILState_STATE gil = PyGILState_Ensure();
        lock.lock();
        if (!watch.stop && watch.active && watch.generation == generation &&
            Clock::now() >= watch.deadline) {
            Interrupt(watch);
        }
        lock.unlock();
        PyGILState_Release(gil);
        lock.lock();
    }
}

} // namespace

double CallTimeLimit() {
    Watch& watch = State();
    const std::lock_guard<std::mutex> lock(watch.mutex);
    return watch.running ? watch.limit : ReadLimit();
}

std::string TimeLimitText() {
    std::ostringstream text;
    text << "took longer than " << CallTimeLimit() << " s";
    return text.str();
}

void StartCallWatchdog() {
    Watch& watch = State();
    const std::lock_guard<std::mutex> lock(watch.mutex);
    if (watch.running) {
        return;
    }
    watch.limit = ReadLimit();
    watch.stop = false;
    watch.active = false;
    watch.thread = std::thread(WatchLoop);
    watch.running = true;
}

void StopCallWatchdog() {
    Watch& watch = State();
    {
        const std::lock_guard<std::mutex> lock(watch.mutex);
        if (!watch.running) {
            return;
        }
        watch.stop = true;
    }
    watch.wake.notify_all();
    // The watchdog may be waiting for the GIL to interrupt a call that has just ended.
    PyThreadState* released =
        Py_IsInitialized() != 0 && PyGILState_Check() != 0 ? PyEval_SaveThread() : nullptr;
    watch.thread.join();
    if (released != nullptr) {
        PyEval_RestoreThread(released);
    }
    const std::lock_guard<std::mutex> lock(watch.mutex);
    watch.running = false;
}

WatchedCall::WatchedCall() {
    if (gDepth++ != 0) {
        return;
    }
    outermost_ = true;
    Watch& watch = State();
    {
        const std::lock_guard<std::mutex> lock(watch.mutex);
        if (!watch.running || watch.limit <= 0.0) {
            return;
        }
        watch.active = true;
        ++watch.generation;
        watch.threadId = PyThread_get_thread_ident();
        watch.fired = false;
        watch.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(watch.limit));
    }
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
    Watch& watch = State();
    const std::lock_guard<std::mutex> lock(watch.mutex);
    timedOut_ = watch.active && watch.fired;
    if (timedOut_) {
        // A time-out raised as the call came back, not yet seen, must not hit later code.
        PyThreadState_SetAsyncExc(watch.threadId, nullptr);
    }
    watch.active = false;
    return timedOut_;
}

} // namespace TAVRO::Python
