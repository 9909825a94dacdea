/*
 * Keeps the paths of files still being written in a fixed table of atomic pointers, so that a
 * termination signal can delete them. A writer lists its path, keeps the entry number and unlists
 * it when done; the handler walks the table without locking or allocating.
 */
#include <TAVRO/PLATFORM/UnfinishedFiles.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace TAVRO::Platform {
namespace {

// More than a process writes at once: a flythrough writes its video and one frame at a time.
constexpr int kEntries = 64;

std::atomic<char*> gEntries[kEntries];

extern "C" void DeleteAndEnd(int signal) {
    const int savedErrno = errno;
    DeleteUnfinishedFiles();
    // The signal is blocked while its handler runs, so the raised one arrives on return and ends
    // the process with the default action.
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
    for (int i = 0; i < kEntries; ++i) {
        char* empty = nullptr;
        // Claims the entry only if it is still free, so two threads cannot share one.
        if (gEntries[i].compare_exchange_strong(empty, copy)) {
            return i;
        }
    }
    std::free(copy);
    return -1;
}

void UnlistUnfinishedFile(int entry) {
    if (entry < 0 || entry >= kEntries) {
        return;
    }
    std::free(gEntries[entry].exchange(nullptr));
}

void DeleteUnfinishedFiles() noexcept {
    for (std::atomic<char*>& entry : gEntries) {
        if (const char* path = entry.load()) {
            unlink(path);
        }
    }
}

void DeleteUnfinishedFilesOnTermination() {
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
        struct sigaction previous {};
        // A signal ignored from the start, as under nohup, stays ignored.
        if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = DeleteAndEnd;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

} // namespace TAVRO::Platform
