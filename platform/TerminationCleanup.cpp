#include <TAVRO/PLATFORM/TerminationCleanup.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <sys/types.h>
#include <unistd.h>

namespace TAVRO::Platform {
namespace {

// More than a process writes at once: a flythrough writes its video and one frame at a time.
constexpr int kFileEntries = 64;
// More than --jobs allows.
constexpr int kChildEntries = 512;

std::atomic<char*> gFiles[kFileEntries];
// A listed child's process id; 0 for a free entry.
std::atomic<pid_t> gChildren[kChildEntries];

extern "C" void CleanUpAndEnd(int signal) {
    const int savedErrno = errno;
    CleanUpForTermination();
    std::signal(signal, SIG_DFL);
    errno = savedErrno;
    std::raise(signal);
}

} // namespace

int ListUnfinishedFile(const std::string& path) {
    char* copy = strdup(path.c_str());
    if (copy == nullptr) {
        return -1;
    }
    for (int i = 0; i < kFileEntries; ++i) {
        char* empty = nullptr;
        if (gFiles[i].compare_exchange_strong(empty, copy)) {
            return i;
        }
    }
    std::free(copy);
    return -1;
}

void UnlistUnfinishedFile(int entry) {
    if (entry < 0 || entry >= kFileEntries) {
        return;
    }
    std::free(gFiles[entry].exchange(nullptr));
}

int ListChildToEnd(int pid) {
    if (pid <= 0) {
        return -1;
    }
    for (int i = 0; i < kChildEntries; ++i) {
        pid_t empty = 0;
        if (gChildren[i].compare_exchange_strong(empty, pid)) {
            return i;
        }
    }
    return -1;
}

void UnlistChildToEnd(int entry) {
    if (entry >= 0 && entry < kChildEntries) {
        gChildren[entry].store(0);
    }
}

void CleanUpForTermination() noexcept {
    for (std::atomic<char*>& entry : gFiles) {
        if (const char* path = entry.load()) {
            unlink(path);
        }
    }
    for (std::atomic<pid_t>& entry : gChildren) {
        if (const pid_t pid = entry.load(); pid > 0) {
            kill(pid, SIGTERM);
        }
    }
}

void CleanUpOnTerminationSignals() {
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
        struct sigaction previous {};
        if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = CleanUpAndEnd;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

} // namespace TAVRO::Platform
