/*
 * Holds an exclusive advisory lock on a file with flock, without waiting for another holder. The
 * file is created when missing and left in place by Unlock. After a failed flock the descriptor
 * stays open for the next TryLock.
 */
#include <TAVRO/PLATFORM/Files.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace TAVRO::Platform {

FileLock::FileLock(std::string path) : path_(std::move(path)) {}

FileLock::~FileLock() {
    Unlock();
}

bool FileLock::TryLock() {
    if (IsLocked()) {
        return true;
    }
    if (fd_ < 0) {
        fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0) {
            return false;
        }
    }
    int result;
    do {
        result = flock(fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    locked_ = result == 0;
    return locked_;
}

void FileLock::Unlock() {
    if (fd_ >= 0) {
        // Closing the only descriptor of the open file gives the lock up.
        close(fd_);
    }
    fd_ = -1;
    locked_ = false;
}

} // namespace TAVRO::Platform
