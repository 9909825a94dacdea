/*
 * Wraps one descriptor of a regular file and offers reads and writes at explicit positions, which
 * neither use nor move a shared file offset. Open or OpenDuplicate fills an empty handle, and both
 * refuse one that is already open; Close or the destructor empties it. Failing system calls in the
 * non-const operations leave their error number in lastError_, while Size and ReadAt, being const,
 * report only false.
 */
#include <TAVRO/PLATFORM/FileHandle.h>

#include "OpenWithoutWaiting.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TAVRO::Platform {

FileHandle::~FileHandle() {
    Close();
}

bool FileHandle::Failed() {
    // Must run before any other call that could change errno; it returns false so that callers can
    // record and leave in one step.
    lastError_ = errno;
    return false;
}

bool FileHandle::Open(const std::string& path, FileAccess access, bool create, bool truncate) {
    if (fd_ >= 0 || path.empty()) {
        return false;
    }
    int flags = 0;
    switch (access) {
    case FileAccess::Read:
        flags |= O_RDONLY;
        break;
    case FileAccess::Write:
        flags |= O_WRONLY;
        break;
    case FileAccess::ReadWrite:
        flags |= O_RDWR;
        break;
    }
    if (create) {
        flags |= O_CREAT;
    }
    lastError_ = 0;
    int fd = OpenWithoutWaiting(path, flags, 0666);
    if (fd < 0) {
        return Failed();
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        lastError_ = S_ISDIR(info.st_mode) ? EISDIR : errno;
        close(fd);
        return false;
    }
    // Emptied only once it is known to be a regular file, and only when it holds bytes: on ext4
    // cutting a file to nothing marks it as rewritten in place, which makes its close start
    // writing every new byte out at once, and a file just created has nothing to protect.
    if (truncate && info.st_size > 0 && ftruncate(fd, 0) != 0) {
        // Recorded before close, which may overwrite errno.
        Failed();
        close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool FileHandle::OpenDuplicate(const FileHandle& other) {
    if (fd_ >= 0 || other.fd_ < 0) {
        return false;
    }
    lastError_ = 0;
    // The new descriptor shares the open file and its access mode but is closed independently, so
    // either handle may be closed first.
    int fd = fcntl(other.fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        return Failed();
    }
    fd_ = fd;
    return true;
}

bool FileHandle::Close() {
    if (fd_ < 0) {
        return false;
    }
    int result = close(fd_);
    // Cleared even if close failed: Linux has released the number by then, and a second close
    // could hit a file opened since.
    fd_ = -1;
    return result == 0 || Failed();
}

bool FileHandle::Size(uint64_t& size) const {
    struct stat info {};
    if (fd_ < 0 || fstat(fd_, &info) != 0) {
        return false;
    }
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

// Repeats short reads until `size` bytes are in or the file ends. Reading 8 bytes at position 6 of
// a 10-byte file gets 4, then 0, and returns true with `got` = 4, so callers must compare `got`
// with `size`.
bool FileHandle::ReadAt(uint64_t position, void* data, size_t size, size_t& got) const {
    got = 0;
    if (fd_ < 0) {
        return false;
    }
    auto* out = static_cast<unsigned char*>(data);
    while (got < size) {
        ssize_t n = pread(fd_, out + got, size - got, static_cast<off_t>(position + got));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

// Continues after partial writes; on failure, the bytes before the failing call may already be in
// the file.
bool FileHandle::WriteAt(uint64_t position, const void* data, size_t size) {
    if (fd_ < 0) {
        return false;
    }
    const auto* in = static_cast<const unsigned char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(fd_, in + done, size - done, static_cast<off_t>(position + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Failed();
        }
        if (n == 0) {
            // A write of nothing sets no errno, so an error is chosen here; retrying could loop
            // forever.
            lastError_ = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool FileHandle::Truncate(uint64_t size) {
    return fd_ >= 0 && (ftruncate(fd_, static_cast<off_t>(size)) == 0 || Failed());
}

} // namespace TAVRO::Platform
