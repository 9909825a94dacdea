#include <TAVRO/PLATFORM/FileIdentity.h>
#include <TAVRO/PLATFORM/SystemError.h>

#include <cerrno>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace TAVRO::Platform {
namespace {

// Symbolic links followed before the target counts as a loop, as the system counts them.
constexpr int kMaxLinks = 40;

FileStatus Failure(const std::string& what, int code) {
    const std::string cause = SystemErrorText(code);
    return {false, cause.empty() ? what : what + " (" + cause + ")"};
}

std::string DirectoryOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

FileStatus FollowFinalLinks(const std::string& path, std::string& final) {
    std::string current = path;
    for (int link = 0; link <= kMaxLinks; ++link) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT) {
                final = current;
                return {};
            }
            return Failure("cannot look at " + current, errno);
        }
        if (!S_ISLNK(info.st_mode)) {
            final = current;
            return {};
        }
        std::vector<char> buffer(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t length = readlink(current.c_str(), buffer.data(), buffer.size());
        if (length < 0 || static_cast<size_t>(length) >= buffer.size()) {
            return Failure("cannot read the link " + current, length < 0 ? errno : EIO);
        }
        const std::string to(buffer.data(), static_cast<size_t>(length));
        current = !to.empty() && to[0] == '/' ? to : DirectoryOf(current) + "/" + to;
    }
    return Failure("cannot follow the links at " + path, ELOOP);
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
        return a.device == b.device && a.inode == b.inode;
    }
    return !a.name.empty() && a.name == b.name && a.folderDevice == b.folderDevice &&
           a.folderInode == b.folderInode;
}

bool LiesIn(const FileIdentity& file, const FileIdentity& folder) {
    return file.known && !file.name.empty() && folder.known && folder.exists &&
           file.folderDevice == folder.device && file.folderInode == folder.inode;
}

} // namespace TAVRO::Platform
