#include "WaitingResourceRegistry.h"

#include <TAVRO/PLATFORM/Environment.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>

namespace TAVRO::Tools {
namespace {

using Clock = std::chrono::steady_clock;

// Longer time-outs than this (about 31 years) are waits without limit.
constexpr double kLongestTimeout = 1e9;
// Names up to this length are spelled out in hexadecimal in the lock file's name.
constexpr size_t kLongestSpelledName = 64;

// The moment a wait of `timeout` seconds started now gives up; none for a wait without limit.
std::optional<Clock::time_point> DeadlineAfter(double timeout) {
    if (std::isnan(timeout)) {
        timeout = 0;
    }
    if (timeout < 0 || timeout > kLongestTimeout) {
        return std::nullopt;
    }
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
}

void AppendHex(std::string& out, uint64_t value, int digits) {
    static const char kDigits[] = "0123456789abcdef";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out.push_back(kDigits[(value >> shift) & 0xF]);
    }
}

// FNV-1a over the bytes, from a given start value.
uint64_t Fnv1a(const std::string& text, uint64_t hash) {
    for (unsigned char c : text) {
        hash = (hash ^ c) * 0x100000001b3ull;
    }
    return hash;
}

std::string LockFileName(const std::string& name) {
    std::string file = "wait-";
    if (name.size() <= kLongestSpelledName) {
        for (unsigned char c : name) {
            AppendHex(file, c, 2);
        }
        return file;
    }
    // Two long names with one hash share a lock file: they exclude each other across processes,
    // which costs waiting but never lets two owners of one name in.
    file += "h";
    AppendHex(file, Fnv1a(name, 0xcbf29ce484222325ull), 16);
    AppendHex(file, Fnv1a(name, 0x84222325cbf29ce4ull ^ name.size()), 16);
    return file;
}

} // namespace

std::string LockFilePath(const std::string& name) {
    std::string dir = Platform::RuntimeDirectory();
    if (dir.empty()) {
        return "";
    }
    return Platform::JoinPath(dir, LockFileName(name));
}

WaitingResourceRegistry& WaitingResourceRegistry::Instance() {
    // Never destroyed: resources may still be given up by objects destroyed at exit.
    static WaitingResourceRegistry* registry = new WaitingResourceRegistry();
    return *registry;
}

bool WaitingResourceRegistry::Acquire(const std::string& name, double timeout) {
    const std::optional<Clock::time_point> deadline = DeadlineAfter(timeout);
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        auto it = held_.find(name);
        if (it == held_.end()) {
            break;
        }
        if (it->second.thread == self) {
            return false;
        }
        if (!deadline) {
            released_.wait(lock);
        } else if (released_.wait_until(lock, *deadline) == std::cv_status::timeout &&
                   held_.count(name) != 0) {
            return false;
        }
    }
    // Claimed for this process; the other processes are asked without holding the mutex.
    held_[name] = Holder{self, nullptr};
    lock.unlock();

    std::string path = LockFilePath(name);
    std::unique_ptr<Platform::FileLock> fileLock;
    bool locked = false;
    if (!path.empty()) {
        fileLock = std::make_unique<Platform::FileLock>(path);
        auto pause = std::chrono::milliseconds(1);
        while (!(locked = fileLock->TryLock())) {
            Clock::time_point now = Clock::now();
            // A lock file that cannot be opened does not open by waiting.
            if (!fileLock->HasFile() || (deadline && now >= *deadline)) {
                break;
            }
            Clock::duration sleep = pause;
            if (deadline && *deadline - now < sleep) {
                sleep = *deadline - now;
            }
            std::this_thread::sleep_for(sleep);
            pause = std::min(pause * 2, std::chrono::milliseconds(50));
        }
    }

    lock.lock();
    if (!locked) {
        held_.erase(name);
        released_.notify_all();
        return false;
    }
    held_[name].lock = std::move(fileLock);
    return true;
}

void WaitingResourceRegistry::Release(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Erasing the holder closes its lock file, which lets the other processes in.
    held_.erase(name);
    released_.notify_all();
}

} // namespace TAVRO::Tools
