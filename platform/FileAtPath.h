#pragma once

#include <string>

#include <sys/stat.h>

namespace TAVRO::Platform {

// Whether two stat records describe one file (the same inode of the same device).
inline bool SameInode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `fd` is the file that `path` names now (not one unlinked or replaced meanwhile); a
// link at `path` is not followed.
inline bool IsFileAtPath(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 && SameInode(opened, named);
}

} // namespace TAVRO::Platform
