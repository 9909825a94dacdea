#include "WaitingResourceRegistry.h"

#include <TAVRO/PLATFORM/Environment.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>

#include <pthread.h>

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

WaitingResourceRegistry::WaitingResourceRegistry() : released_(new std::condition_variable()) {
    pthread_atfork(&BeforeFork, &AfterForkInParent, &AfterForkInChild);
}

void WaitingResourceRegistry::BeforeFork() {
    Instance().mutex_.lock();
}

void WaitingResourceRegistry::AfterForkInParent() {
    Instance().mutex_.unlock();
}

void WaitingResourceRegistry::AfterForkInChild() {
    WaitingResourceRegistry& registry = Instance();
    // Closing the child's descriptors leaves the parent's locks in place.
    registry.held_.clear();
    registry.released_ = new std::condition_variable();
    registry.mutex_.unlock();
}

bool WaitingResourceRegistry::TryFileLock(Holder& holder) {
    holder.locked = holder.lock->TryLock();
    return holder.locked;
}

std::uint64_t WaitingResourceRegistry::Acquire(const std::string& name, double timeout) {
    const std::optional<Clock::time_point> deadline = DeadlineAfter(timeout);
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        auto it = held_.find(name);
        if (it == held_.end()) {
            break;
        }
        if (it->second.thread == self) {
            return 0;
        }
        if (!deadline) {
            released_->wait(lock);
        } else if (released_->wait_until(lock, *deadline) == std::cv_status::timeout &&
                   held_.count(name) != 0) {
            return 0;
        }
    }
    const std::string path = LockFilePath(name);
    if (path.empty()) {
        return 0;
    }
    // Claimed for this process; the other processes are polled without holding the mutex
    // between tries.
    auto fileLock = std::make_unique<Platform::FileLock>(path);
    const std::uint64_t ticket = nextTicket_;
    held_.emplace(name, Holder{self, ticket, std::move(fileLock), false});
    ++nextTicket_;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        auto it = held_.find(name);
        if (it == held_.end() || it->second.ticket != ticket) {
            return 0; // only this call gives its claim up; kept as a guard
        }
        if (TryFileLock(it->second)) {
            return ticket;
        }
        const Clock::time_point now = Clock::now();
        // A lock file that cannot be opened does not open by waiting.
        if (!it->second.lock->HasFile() || (deadline && now >= *deadline)) {
            held_.erase(it);
            released_->notify_all();
            return 0;
        }
        Clock::duration sleep = pause;
        if (deadline && *deadline - now < sleep) {
            sleep = *deadline - now;
        }
        lock.unlock();
        std::this_thread::sleep_for(sleep);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
        lock.lock();
    }
}

bool WaitingResourceRegistry::Holds(const std::string& name, std::uint64_t ticket) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = held_.find(name);
    return it != held_.end() && it->second.ticket == ticket && it->second.locked;
}

void WaitingResourceRegistry::Release(const std::string& name, std::uint64_t ticket) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = held_.find(name);
    if (it == held_.end() || it->second.ticket != ticket) {
        return;
    }
    // Removed while still locked, so that no lock file outlives its use; closing it lets the
    // other processes in.
    it->second.lock->UnlockAndRemove();
    held_.erase(it);
    released_->notify_all();
}

} // namespace TAVRO::Tools
