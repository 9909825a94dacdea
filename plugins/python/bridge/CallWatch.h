#pragma once

// The time limit of a Python call into a plug-in's code (its import, its class's methods): a
// watchdog thread raises tavro.TimeLimitExceeded in the thread running it once the call has run
// longer than the limit, again every second while it goes on, so that a script looping forever
// ends and the host goes on. The exception is raised where Python runs bytecode: a call blocked
// in C code (a sleep, a read) is stopped only when it comes back to Python.

#include <string>

namespace TAVRO::Python {

// The limit, in seconds, from TAVRO_PYTHON_TIME_LIMIT (0 or "none": no limit; default 30).
// Read when the watchdog starts.
double CallTimeLimit();

// "took longer than N s", N the limit as the user gave it.
std::string TimeLimitText();

// Starts the watchdog thread (with the interpreter) and stops it again (before the interpreter
// finishes; the GIL, if this thread holds it, is let go while the thread ends).
void StartCallWatchdog();
void StopCallWatchdog();

// Watches one call for its lifetime; GIL held. A call made inside a watched one is part of it.
class WatchedCall {
public:
    WatchedCall();
    ~WatchedCall();
    WatchedCall(const WatchedCall&) = delete;
    WatchedCall& operator=(const WatchedCall&) = delete;

    // Ends the watch (nothing is raised after it) and tells whether the limit was reached and
    // the call interrupted. Called again, gives the same answer.
    bool Finish();

private:
    bool watching_ = false;
    bool timedOut_ = false;
};

} // namespace TAVRO::Python
