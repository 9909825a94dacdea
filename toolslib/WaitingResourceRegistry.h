#pragma once

#include <TAVRO/PLATFORM/Files.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace TAVRO::Tools {

// The process-wide record of the waiting resources held in this process. A name is held by one
// thread of this process and, for the other processes, by the lock on the name's lock file.
//
// A forked child holds nothing: its copies of the lock files are closed and the record is
// emptied as the child starts, so that the parent's names stay its own and are free again when
// the parent gives them up. Objects of the child that held a name find their ticket gone.
class WaitingResourceRegistry {
public:
    static WaitingResourceRegistry& Instance();

    // Blocks until the calling thread holds `name` and returns the ticket of that hold (never 0),
    // or returns 0 once `timeout` seconds passed (negative = no limit). 0 at once when the
    // calling thread holds `name` already or the lock file cannot be made or opened.
    std::uint64_t Acquire(const std::string& name, double timeout);
    // Whether the hold of `name` with `ticket` still stands.
    bool Holds(const std::string& name, std::uint64_t ticket);
    // Gives the hold up, removing its lock file, and lets the next waiter in. A ticket that no
    // longer holds the name does nothing.
    void Release(const std::string& name, std::uint64_t ticket);

private:
    struct Holder {
        std::thread::id thread;
        std::uint64_t ticket = 0;
        // Locked once the other processes have let the name go.
        std::unique_ptr<Platform::FileLock> lock;
        bool locked = false;
    };

    WaitingResourceRegistry();
    static void BeforeFork();
    static void AfterForkInParent();
    static void AfterForkInChild();

    // Tries the lock file of a claimed name once, under the mutex, so that a fork never sees a
    // descriptor the record does not hold yet.
    bool TryFileLock(Holder& holder);

    std::mutex mutex_;
    // Replaced, never destroyed, in a forked child: the parent's waiters are not there.
    std::condition_variable* released_;
    std::map<std::string, Holder> held_;
    std::uint64_t nextTicket_ = 1;
};

// The lock file of `name` in the runtime directory, "" when that directory cannot be used. The
// name is encoded (or, when long, hashed) into the file name, so that no name forms a path.
std::string LockFilePath(const std::string& name);

} // namespace TAVRO::Tools
