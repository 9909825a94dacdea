#include <TAVRO/PLATFORM/Files.h>

#include "FileAtPath.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TAVRO::Platform {
namespace {

// How often a lock taken on a file that was just replaced at the path is tried again before the
// lock counts as busy for this try.
constexpr int kReplacedFileRetries = 8;

} // namespace

FileLock::FileLock(std::string path) : path_(std::move(path)) {}

FileLock::~FileLock() {
    Unlock();
}

bool FileLock::TryLock() {
    if (IsLocked()) {
        return true;
    }
    if (fd_ < 0 && !Open()) {
        return false;
    }
    for (int attempt = 0; attempt < kReplacedFileRetries; ++attempt) {
        int result;
        do {
            result = flock(fd_, LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            return false; // busy; the file stays open for the next try
        }
        // The previous holder may have removed the file after this one opened it: a lock on
        // the removed file excludes nobody, so it is given up for the file at the path now.
        if (IsFileAtPath(fd_, path_)) {
            locked_ = true;
            return true;
        }
        close(fd_);
        if (!Open()) {
            return false;
        }
    }
    return false; // replaced again and again: busy for this try, the newest file open
}

bool FileLock::Open() {
    fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    return fd_ >= 0;
}

void FileLock::Unlock() {
    if (fd_ >= 0) {
        // Closing the only descriptor of the open file gives the lock up.
        close(fd_);
    }
    fd_ = -1;
    locked_ = false;
}

void FileLock::UnlockAndRemove() {
    if (IsLocked() && IsFileAtPath(fd_, path_)) {
        unlink(path_.c_str());
    }
    Unlock();
}

} // namespace TAVRO::Platform
