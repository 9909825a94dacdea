#include "NameLockFile.h"

#include "FileAtPath.h"

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TAVRO::Platform {
namespace {

// The longest part of the name kept in the lock's name; what is cut off is in the hash.
constexpr size_t kMaxNameInLock = 200;
// How often a lock file removed by its previous holder is opened again before giving up.
constexpr int kRemovedLockRetries = 8;

uint64_t NameHash(const std::string& name) {
    uint64_t hash = 14695981039346656037ULL; // FNV-1a
    for (const unsigned char c : name) {
        hash = (hash ^ c) * 1099511628211ULL;
    }
    return hash;
}

} // namespace

std::string NameLockPath(const std::string& directory, const std::string& name) {
    std::string kept = name;
    if (kept.size() > kMaxNameInLock) {
        char hash[24];
        std::snprintf(hash, sizeof hash, "-%016" PRIx64, NameHash(name));
        kept.resize(kMaxNameInLock);
        kept += hash;
    }
    return directory + "/." + kept + ".lock";
}

int TryNameLock(const std::string& path) {
    for (int attempt = 0; attempt < kRemovedLockRetries; ++attempt) {
        // Read-only and readable by all: a saver of another user in a shared folder can take it
        // too (flock needs no write access).
        const int fd =
            open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0444);
        if (fd < 0) {
            return -1;
        }
        struct stat info {};
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            close(fd);
            errno = EEXIST;
            return -1;
        }
        // Whatever the umask took away: the empty file tells nothing, and a saver of another
        // user must be able to open it to meet the lock.
        if (info.st_uid == geteuid() && (info.st_mode & 07777) != 0444) {
            fchmod(fd, 0444);
        }
        int locked;
        do {
            locked = flock(fd, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int error = errno;
            close(fd);
            errno = error;
            return -1;
        }
        // The holder before us removes the file as it lets go: a lock on the removed file
        // excludes nobody, so the one at the path now is taken instead.
        if (IsFileAtPath(fd, path)) {
            return fd;
        }
        close(fd);
    }
    errno = EWOULDBLOCK;
    return -1;
}

void ReleaseNameLock(int fd, const std::string& path) {
    if (fd < 0) {
        return;
    }
    // Only the holder of the file at the path removes it, so no other saver's lock goes.
    if (IsFileAtPath(fd, path)) {
        unlink(path.c_str());
    }
    close(fd);
}

} // namespace TAVRO::Platform
