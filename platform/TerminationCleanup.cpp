#include <TAVRO/PLATFORM/TerminationCleanup.h>

#include "TerminationSection.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace TAVRO::Platform {
namespace {

// More than a process writes at once: a flythrough writes its video and one frame at a time.
constexpr int kFileEntries = 64;
// More than --jobs allows.
constexpr int kChildEntries = 512;

// A run has one folder for its child hosts.
constexpr int kFolderEntries = 8;
// How long the children are given to end, in steps of kChildWaitStep.
constexpr int kChildWaitSteps = 200;
constexpr long kChildWaitStepNanoseconds = 10'000'000;
// Passes over a folder's entries: unlinking while reading may skip some.
constexpr int kFolderPasses = 8;
// How long the cleanup waits for the sections of other threads to end, in steps of
// kSectionWaitStepNanoseconds: a section makes or removes a file, which takes no time unless the
// file system hangs, and then the cleanup goes on without it.
constexpr int kSectionWaitSteps = 5000;
constexpr long kSectionWaitStepNanoseconds = 1'000'000;

// Set once the cleanup has begun; no section opens after it.
std::atomic<bool> gEnding{false};
// The sections open on all threads.
std::atomic<int> gOpenSections{0};
thread_local int tSectionDepth = 0;

std::atomic<char*> gFiles[kFileEntries];
std::atomic<char*> gFolders[kFolderEntries];
// A listed child's process id; 0 for a free entry.
std::atomic<pid_t> gChildren[kChildEntries];

int ListCopy(std::atomic<char*>* entries, int count, const std::string& text) {
    char* copy = strdup(text.c_str());
    if (copy == nullptr) {
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        char* empty = nullptr;
        if (entries[i].compare_exchange_strong(empty, copy)) {
            return i;
        }
    }
    std::free(copy);
    return -1;
}

void Unlist(std::atomic<char*>* entries, int count, int entry) {
    if (entry >= 0 && entry < count) {
        // In a section: the cleanup never reads a copy freed here.
        TerminationSection section;
        std::free(entries[entry].exchange(nullptr));
    }
}

void Pause(long nanoseconds) {
    const timespec pause{0, nanoseconds};
    nanosleep(&pause, nullptr);
}

// Stops new sections and waits for the open ones: from then on the lists and the files they
// name stay as they are.
void StopSections() {
    gEnding.store(true);
    for (int step = 0; step < kSectionWaitSteps && gOpenSections.load() > 0; ++step) {
        Pause(kSectionWaitStepNanoseconds);
    }
}

// The record getdents64 fills, which glibc does not declare.
struct DirectoryEntry {
    ino64_t inode;
    off64_t next;
    unsigned short length;
    unsigned char type;
    char name[1];
};

// Unlinks the files of `folder` and removes it, with system calls only.
void RemoveWorkFolder(const char* folder) {
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    alignas(DirectoryEntry) char buffer[4096];
    for (int pass = 0; pass < kFolderPasses; ++pass) {
        bool removed = false;
        lseek(fd, 0, SEEK_SET);
        long got = 0;
        while ((got = syscall(SYS_getdents64, fd, buffer, sizeof buffer)) > 0) {
            for (long at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const DirectoryEntry*>(buffer + at);
                at += entry->length;
                const char* name = entry->name;
                if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 &&
                    unlinkat(fd, name, 0) == 0) {
                    removed = true;
                }
            }
        }
        if (!removed) {
            break;
        }
    }
    close(fd);
    rmdir(folder);
}

// Set by the first termination signal; a later one, on another thread, leaves the ending to it.
std::atomic<bool> gCleaningUp{false};

extern "C" void CleanUpAndEnd(int signal) {
    const int savedErrno = errno;
    if (gCleaningUp.exchange(true)) {
        for (;;) {
            Pause(kSectionWaitStepNanoseconds * 100);
        }
    }
    CleanUpForTermination();
    std::signal(signal, SIG_DFL);
    errno = savedErrno;
    std::raise(signal);
}

} // namespace

TerminationSection::TerminationSection() {
    if (tSectionDepth++ > 0) {
        return; // an enclosing section holds the cleanup off already
    }
    outermost_ = true;
    sigset_t termination;
    sigemptyset(&termination);
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
        sigaddset(&termination, signal);
    }
    pthread_sigmask(SIG_BLOCK, &termination, &previous_);
    // Counted before the flag is looked at, and the cleanup sets the flag before it counts:
    // either this section sees the flag or the cleanup sees this section.
    gOpenSections.fetch_add(1);
    if (gEnding.load()) {
        gOpenSections.fetch_sub(1);
        for (;;) {
            Pause(kSectionWaitStepNanoseconds * 100);
        }
    }
}

TerminationSection::~TerminationSection() {
    --tSectionDepth;
    if (outermost_) {
        gOpenSections.fetch_sub(1);
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
}

int ListUnfinishedFile(const std::string& path) {
    TerminationSection section;
    return ListCopy(gFiles, kFileEntries, path);
}

void UnlistUnfinishedFile(int entry) {
    Unlist(gFiles, kFileEntries, entry);
}

int ListWorkFolder(const std::string& path) {
    TerminationSection section;
    return ListCopy(gFolders, kFolderEntries, path);
}

void UnlistWorkFolder(int entry) {
    Unlist(gFolders, kFolderEntries, entry);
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
    StopSections();
    for (std::atomic<pid_t>& entry : gChildren) {
        if (const pid_t pid = entry.load(); pid > 0) {
            kill(pid, SIGTERM);
        }
    }
    for (std::atomic<pid_t>& entry : gChildren) {
        const pid_t pid = entry.load();
        for (int step = 0; pid > 0 && step < kChildWaitSteps; ++step) {
            if (waitpid(pid, nullptr, WNOHANG) != 0) {
                break; // ended (or no child of ours any more)
            }
            Pause(kChildWaitStepNanoseconds);
        }
    }
    for (std::atomic<char*>& entry : gFiles) {
        if (const char* path = entry.load()) {
            unlink(path);
        }
    }
    for (std::atomic<char*>& entry : gFolders) {
        if (const char* path = entry.load()) {
            RemoveWorkFolder(path);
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
        // The other termination signals wait too: one of them breaking into the cleanup on
        // the same thread would wait for it for ever.
        sigemptyset(&action.sa_mask);
        for (const int blocked : {SIGHUP, SIGINT, SIGTERM}) {
            sigaddset(&action.sa_mask, blocked);
        }
        sigaction(signal, &action, nullptr);
    }
}

} // namespace TAVRO::Platform
