#include <TAVRO/PLATFORM/Environment.h>
#include <TAVRO/PLATFORM/Files.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TAVRO::Platform {
namespace {

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

bool IsUsableDirectory(const std::string& path) {
    struct stat info {};
    return !path.empty() && path[0] == '/' && stat(path.c_str(), &info) == 0 &&
           S_ISDIR(info.st_mode) && access(path.c_str(), W_OK | X_OK) == 0;
}

// True when `path` is a directory (not a link) of this user that only the user may enter.
bool IsOwnPrivateDirectory(const std::string& path) {
    struct stat info {};
    return !path.empty() && path[0] == '/' && lstat(path.c_str(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 07777) == 0700;
}

// Makes `path` as an owner-only directory, or accepts it when it already is one of this user.
// A symbolic link, a directory of another user or one that others may enter is refused.
bool EnsurePrivateDirectory(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0) {
        // The umask may have taken bits away from what mkdir was asked for.
        if (chmod(path.c_str(), 0700) != 0) {
            return false;
        }
    } else if (errno != EEXIST) {
        return false;
    }
    return IsOwnPrivateDirectory(path);
}

} // namespace

bool FileExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DeleteFilePath(const std::string& path) {
    return !path.empty() && unlink(path.c_str()) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string CurrentDirectory() {
    std::vector<char> buffer(256);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() >= (1u << 20)) {
            return "";
        }
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

std::string TempDirectory() {
    std::string dir;
    if (GetEnvironmentValue("TMPDIR", dir)) {
        dir = WithoutTrailingSlashes(dir);
        if (IsUsableDirectory(dir)) {
            return dir;
        }
    }
    return "/tmp";
}

std::string CreateUniqueTempFile(const std::string& prefix) {
    // The prefix names the file; it must not lead it into another directory.
    if (prefix.find('/') != std::string::npos || prefix.find('\0') != std::string::npos) {
        return "";
    }
    std::string pattern = JoinPath(TempDirectory(), prefix + "XXXXXX");
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkostemp creates the file exclusively with mode 0600.
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return "";
    }
    close(fd);
    return std::string(name.data());
}

std::string RuntimeDirectory() {
    return RuntimeDirectoryWithin("/run/user/" + std::to_string(geteuid()), "/tmp");
}

std::string RuntimeDirectoryWithin(const std::string& userRuntimeDir,
                                   const std::string& sharedTempDir) {
    const std::string dir = IsOwnPrivateDirectory(userRuntimeDir)
                                ? JoinPath(userRuntimeDir, "tavro")
                                : JoinPath(sharedTempDir, "tavro-" + std::to_string(geteuid()));
    return EnsurePrivateDirectory(dir) ? dir : "";
}

} // namespace TAVRO::Platform
