#include <TAVRO/PLATFORM/FileIdentity.h>

#include "FileAtPath.h"
#include "NameLockFile.h"
#include "PathParts.h"
#include "TerminationSection.h"
#include <TAVRO/PLATFORM/FileReplacement.h>
#include <TAVRO/PLATFORM/SystemError.h>
#include <TAVRO/PLATFORM/TerminationCleanup.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TAVRO::Platform {
namespace {

// The longest part of the target's name that goes into the new file's name.
constexpr size_t kMaxNameInTemp = 200;
// How often the lock is taken again because the file changed under it before giving up.
constexpr int kMaxLockAttempts = 1000;

// The checks of CheckReplaceable on the final file.
FileStatus CheckFinal(const std::string& final, FinalLink link, bool& exists, struct stat& info) {
    exists = false;
    const int looked =
        link == FinalLink::Follow ? stat(final.c_str(), &info) : lstat(final.c_str(), &info);
    if (looked == 0) {
        if (S_ISLNK(info.st_mode)) {
            return {false, final + " is a symbolic link, which is not written through"};
        }
        if (S_ISDIR(info.st_mode)) {
            return {false, final + " is a directory"};
        }
        if (!S_ISREG(info.st_mode)) {
            return {false, final + " is not a regular file"};
        }
        exists = true;
    } else if (errno != ENOENT) {
        return FileFailure("cannot look at " + final, errno);
    }
    const std::string directory = DirectoryOf(final);
    struct stat dirInfo {};
    if (stat(directory.c_str(), &dirInfo) != 0) {
        return FileFailure("no directory " + directory, errno);
    }
    if (!S_ISDIR(dirInfo.st_mode)) {
        return FileFailure("no directory " + directory, ENOTDIR);
    }
    if (access(directory.c_str(), W_OK | X_OK) != 0) {
        return FileFailure("cannot write into " + directory, errno);
    }
    return {};
}

// The permission bits the user's umask leaves of 0666. Read without changing the umask where the
// system tells it, since setting it even for a moment races with other threads creating files.
mode_t NewFileMode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            char* end = nullptr;
            const unsigned long mask = std::strtoul(line.c_str() + 6, &end, 8);
            if (end != line.c_str() + 6) {
                return 0666 & ~static_cast<mode_t>(mask & 0777);
            }
        }
    }
    const mode_t mask = umask(022);
    umask(mask);
    return 0666 & ~mask;
}

// Takes the lock of a new (or unreadable) name through its lock file and lists that file as
// unfinished, in one section: a signal finds the lock file either listed or not made. `stale`
// is set (and the lock given up) when the final file appeared meanwhile. The descriptor, or -1
// with errno set.
int TakeNameLock(const std::string& nameLock, const std::string& final, bool missing, bool& stale,
                 int& entry) {
    TerminationSection section;
    stale = false;
    const int fd = TryNameLock(nameLock);
    if (fd < 0) {
        return -1;
    }
    // The holder before us may have put a new file in place: the lock must be on the name
    // that is still missing.
    struct stat named {};
    if (missing && lstat(final.c_str(), &named) == 0) {
        ReleaseNameLock(fd, nameLock);
        stale = true;
        return -1;
    }
    entry = ListUnfinishedFile(nameLock);
    if (entry < 0) {
        ReleaseNameLock(fd, nameLock);
        errno = ENOMEM;
        return -1;
    }
    return fd;
}

} // namespace

FileStatus CheckReplaceable(const std::string& target, FinalLink link) {
    if (target.empty()) {
        return {false, "no file name given"};
    }
    std::string final = target;
    if (link == FinalLink::Follow) {
        FileStatus followed = FollowFinalLinks(target, final);
        if (!followed.ok) {
            return followed;
        }
    }
    bool exists = false;
    struct stat info {};
    return CheckFinal(final, link, exists, info);
}

FileReplacement::FileReplacement(std::string target, FinalLink link)
    : target_(std::move(target)), link_(link) {}

FileReplacement::~FileReplacement() {
    if (begun_ && !replaced_) {
        Abandon();
    }
    ReleaseLock();
}

FileStatus FileReplacement::Begin(int lockWaitMilliseconds) {
    if (begun_) {
        return {false, "a replacement of " + target_ + " was begun already"};
    }
    if (target_.empty()) {
        return {false, "no file name given"};
    }
    final_ = target_;
    FileStatus status;
    if (link_ == FinalLink::Follow) {
        status = FollowFinalLinks(target_, final_);
    } else {
        struct stat named {};
        if (lstat(target_.c_str(), &named) == 0 && S_ISLNK(named.st_mode)) {
            status = {false, target_ + " is a symbolic link, which is not written through"};
        }
    }
    if (!status.ok) {
        return status;
    }
    directory_ = DirectoryOf(final_);
    status = Lock(lockWaitMilliseconds);
    if (!status.ok) {
        return status;
    }
    // Looked at under the lock: another saver may have replaced the file meanwhile.
    struct stat info {};
    status = CheckFinal(final_, link_, existed_, info);
    if (status.ok) {
        oldMode_ = info.st_mode & 07777;
        oldOwner_ = info.st_uid;
        oldGroup_ = info.st_gid;
        status = CreateNewFile();
    }
    if (!status.ok) {
        ReleaseLock();
        return status;
    }
    begun_ = true;
    return {};
}

FileStatus FileReplacement::Lock(int lockWaitMilliseconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMilliseconds);
    const std::string nameLock = NameLockPath(directory_, NameOf(final_));
    for (int attempt = 0; attempt < kMaxLockAttempts; ++attempt) {
        // The lock lives on the final file itself, so that every saver of that file meets it,
        // whichever path or link it came by; a file that does not exist yet (or that may be
        // written but not read) is locked through a lock file of its name beside it, so that
        // new files of one folder are saved at once. The file is opened without following a
        // link put there meanwhile and without waiting on a pipe.
        bool missing = false;
        bool unreadable = false;
        int fd = open(final_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        int locked = 0;
        bool stale = false;
        int entry = -1;
        if (fd < 0 && (errno == ENOENT || errno == EACCES)) {
            missing = errno == ENOENT;
            unreadable = !missing;
            while ((fd = TakeNameLock(nameLock, final_, missing, stale, entry)) < 0 && !stale &&
                   (errno == EWOULDBLOCK || errno == EINTR) &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (stale) {
                continue;
            }
            locked = fd < 0 ? -1 : 0;
        } else if (fd >= 0) {
            while ((locked = flock(fd, LOCK_EX | LOCK_NB)) != 0 &&
                   (errno == EWOULDBLOCK || errno == EINTR) &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        if (fd < 0 || locked != 0) {
            const int error = errno;
            if (fd >= 0) {
                close(fd);
            }
            if (error == EWOULDBLOCK) {
                return {false, final_ + " is being saved by another program or window; try "
                                        "again when that save has finished"};
            }
            if (missing || unreadable) {
                // The lock file of a new name could not be made: where the folder cannot take
                // a file, it cannot take the new file either.
                const bool folderRefused = error == EACCES || error == EPERM || error == EROFS ||
                                           error == ENOSPC || error == EDQUOT;
                return folderRefused
                           ? FileFailure("cannot write into " + directory_, error)
                           : FileFailure("cannot lock " + final_ + " through " + nameLock, error);
            }
            return FileFailure("cannot lock " + final_, error);
        }
        if (missing || unreadable) {
            lockFd_ = fd;
            nameLock_ = nameLock;
            nameLockEntry_ = entry;
            return {};
        }
        // The holder before us may have put a new file in place: the lock must be on the file
        // that the name gives now.
        struct stat held {};
        struct stat named {};
        if (lstat(final_.c_str(), &named) == 0 && fstat(fd, &held) == 0 && SameInode(held, named)) {
            lockFd_ = fd;
            return {};
        }
        close(fd);
    }
    return {false, "cannot lock " + final_ + ": it keeps being replaced by another program"};
}

FileStatus FileReplacement::CreateNewFile() {
    std::string name = NameOf(final_);
    if (name.size() > kMaxNameInTemp) {
        name.resize(kMaxNameInTemp);
    }
    std::string pattern = directory_ + "/." + name + ".XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    // Made and listed in one section, so that a signal never finds it made and not listed.
    TerminationSection section;
    // mkostemp creates the file exclusively (O_EXCL: a link planted at the name is never
    // followed), owner-only.
    const int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) {
        return FileFailure("cannot create a new file in " + directory_, errno);
    }
    const int entry = ListUnfinishedFile(path.data());
    if (entry < 0) {
        unlink(path.data());
        close(fd);
        return FileFailure("cannot create a new file in " + directory_, ENOMEM);
    }
    newPath_ = path.data();
    unfinishedEntry_ = entry;
    newFile_.fd_ = fd;
    newFile_.lastError_ = 0;
    return {};
}

FileStatus FileReplacement::ApplyMode() {
    const int fd = newFile_.fd_;
    if (!existed_) {
        return fchmod(fd, NewFileMode()) == 0
                   ? FileStatus{}
                   : FileFailure("cannot set the mode of the new file for " + final_, errno);
    }
    // Another user's file saved by a privileged user stays that user's; elsewhere the change is
    // not allowed and the file becomes the saver's, as any new file would.
    if (oldOwner_ != geteuid() || oldGroup_ != getegid()) {
        if (fchown(fd, oldOwner_, oldGroup_) != 0) {
            fchown(fd, static_cast<uid_t>(-1), oldGroup_);
        }
    }
    return fchmod(fd, static_cast<mode_t>(oldMode_)) == 0
               ? FileStatus{}
               : FileFailure("cannot give the new file the mode of " + final_, errno);
}

FileStatus FileReplacement::Commit() {
    if (!begun_ || replaced_ || !newFile_.IsOpen()) {
        return {false, "no replacement of " + target_ + " is running"};
    }
    FileStatus status = ApplyMode();
    if (status.ok && fsync(newFile_.fd_) != 0) {
        status = FileFailure("cannot write " + final_ + " to the disk", errno);
    }
    // The name must still be the file written: renaming whatever another program put there
    // instead would install that.
    struct stat written {};
    struct stat named {};
    if (status.ok && (fstat(newFile_.fd_, &written) != 0 || lstat(newPath_.c_str(), &named) != 0 ||
                      !SameInode(written, named))) {
        status = {false, "the new file for " + final_ + " was changed by another program"};
    }
    if (status.ok) {
        // Renamed and unlisted in one section: a signal in between would remove whatever
        // another saver has made at the new file's name since.
        TerminationSection section;
        if (rename(newPath_.c_str(), final_.c_str()) != 0) {
            status = FileFailure("cannot replace " + final_, errno);
        } else {
            replaced_ = true;
            UnlistUnfinishedFile(unfinishedEntry_);
            unfinishedEntry_ = -1;
        }
    }
    if (!status.ok) {
        Abandon();
        return status;
    }
    newFile_.Close();
    const int dir = open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Some file systems cannot flush a directory and say so with EINVAL; the rename stands.
    if (dir < 0 || (fsync(dir) != 0 && errno != EINVAL)) {
        status = FileFailure(
            final_ + " was replaced, but its directory could not be written to the disk", errno);
    }
    if (dir >= 0) {
        close(dir);
    }
    ReleaseLock();
    return status;
}

void FileReplacement::Abandon() {
    if (begun_ && !replaced_ && !newPath_.empty()) {
        TerminationSection section;
        unlink(newPath_.c_str());
        UnlistUnfinishedFile(unfinishedEntry_);
        unfinishedEntry_ = -1;
        newPath_.clear();
    }
    newFile_.Close();
    ReleaseLock();
}

void FileReplacement::ReleaseLock() {
    if (lockFd_ >= 0 && !nameLock_.empty()) {
        // Unlisted and removed in one section: a signal in between would leave the lock file.
        TerminationSection section;
        UnlistUnfinishedFile(nameLockEntry_);
        nameLockEntry_ = -1;
        ReleaseNameLock(lockFd_, nameLock_);
        nameLock_.clear();
    } else if (lockFd_ >= 0) {
        // Closing the only descriptor of the open file gives the lock up.
        close(lockFd_);
    }
    lockFd_ = -1;
}

} // namespace TAVRO::Platform
