/*
 * Decides whether two paths mean the same file, even when that file does not exist yet. IdentityOf
 * follows links at the end of the path, then records the device and inode of the target, and those
 * of its folder along with the target's name. SameFile compares inodes when both targets existed
 * and falls back to folder and name otherwise. An identity is a snapshot: later renames or
 * replacements do not change it.
 */
#include <TAVRO/PLATFORM/FileIdentity.h>

#include "PathParts.h"
#include <TAVRO/PLATFORM/SystemError.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace TAVRO::Platform {
namespace {

// Symbolic links followed before the target counts as a loop, as the system counts them.
constexpr int kMaxLinks = 40;

} // namespace

// Only links in the last part of the path are followed here; links among its folders are resolved
// by the system calls. A missing target is a success, so a dangling link yields the path it points
// to.
FileStatus FollowFinalLinks(const std::string& path, std::string& final) {
    std::string current = path;
    // The extra round lets a chain of exactly 40 links succeed: the 41st look then finds the
    // target.
    for (int link = 0; link <= kMaxLinks; ++link) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT) {
                final = current;
                return {};
            }
            return FileFailure("cannot look at " + current, errno);
        }
        if (!S_ISLNK(info.st_mode)) {
            final = current;
            return {};
        }
        // The spare byte reveals truncation: a full buffer means that the target may be longer
        // than lstat said. Some file systems report size 0 for links, hence the fallback of 255.
        std::vector<char> buffer(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t length = readlink(current.c_str(), buffer.data(), buffer.size());
        if (length < 0 || static_cast<size_t>(length) >= buffer.size()) {
            return FileFailure("cannot read the link " + current, length < 0 ? errno : EIO);
        }
        const std::string to(buffer.data(), static_cast<size_t>(length));
        // A relative target counts from the folder that holds the link: /a/b pointing to c becomes
        // /a/c.
        if (!to.empty() && to[0] == '/') {
            current = to;
        } else {
            std::string joined = DirectoryOf(current);
            joined += '/';
            joined += to;
            current = std::move(joined);
        }
    }
    return FileFailure("cannot follow the links at " + path, ELOOP);
}

FileIdentity IdentityOf(const std::string& path) {
    FileIdentity identity;
    std::string final;
    if (path.empty() || !FollowFinalLinks(path, final).ok) {
        return identity;
    }
    // A path ending in "/" or "/." names the folder itself: its name is looked up from above.
    while (final.size() > 1 && final.back() == '/') {
        final.pop_back();
    }
    struct stat info {};
    if (stat(final.c_str(), &info) == 0) {
        identity.exists = true;
        identity.device = info.st_dev;
        identity.inode = info.st_ino;
        identity.isDirectory = S_ISDIR(info.st_mode);
    }
    struct stat folder {};
    // Looked up even when the file is missing, since folder and name are then its only identity.
    if (stat(DirectoryOf(final).c_str(), &folder) == 0) {
        identity.folderDevice = folder.st_dev;
        identity.folderInode = folder.st_ino;
        identity.name = NameOf(final);
        identity.known = true;
    }
    identity.known = identity.known || identity.exists;
    return identity;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    if (!a.known || !b.known) {
        return false;
    }
    if (a.exists && b.exists) {
        // Two hard links to one file are the same file here, although their names differ.
        return a.device == b.device && a.inode == b.inode;
    }
    // Names are compared byte for byte, and an empty name never matches.
    return !a.name.empty() && a.name == b.name && a.folderDevice == b.folderDevice &&
           a.folderInode == b.folderInode;
}

// True only for direct entries of `folder`, not for files deeper down; the file itself need not
// exist.
bool LiesIn(const FileIdentity& file, const FileIdentity& folder) {
    return file.known && !file.name.empty() && folder.known && folder.exists &&
           file.folderDevice == folder.device && file.folderInode == folder.inode;
}

} // namespace TAVRO::Platform
