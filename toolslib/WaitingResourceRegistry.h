#pragma once

#include <TAVRO/PLATFORM/Files.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace TAVRO::Tools {

// The process-wide record of the waiting resources held in this process. A name is held by one
// thread of this process and, for the other processes, by the lock on the name's lock file.
class WaitingResourceRegistry {
public:
    static WaitingResourceRegistry& Instance();

    // Blocks until the calling thread holds `name` (true), or `timeout` seconds passed (false;
    // negative = no limit). False at once when the calling thread holds `name` already or the
    // lock file cannot be made or opened.
    bool Acquire(const std::string& name, double timeout);
    // Gives `name` up and lets the next waiter in.
    void Release(const std::string& name);

private:
    struct Holder {
        std::thread::id thread;
        // Null while the holder is still waiting for the other processes.
        std::unique_ptr<Platform::FileLock> lock;
    };

    std::mutex mutex_;
    std::condition_variable released_;
    std::map<std::string, Holder> held_;
};

// The lock file of `name` in the runtime directory, "" when that directory cannot be used. The
// name is encoded (or, when long, hashed) into the file name, so that no name forms a path.
std::string LockFilePath(const std::string& name);

} // namespace TAVRO::Tools
