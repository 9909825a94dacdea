#pragma once

#include <TAVRO/PLATFORM/Export.h>
#include <TAVRO/PLATFORM/FileReplacement.h>

#include <cstdint>
#include <string>

namespace TAVRO::Platform {

// Follows the symbolic links at the final name of `path` (those of its directories the system
// follows anyway) to the file they end at, which need not exist: the file a FileReplacement of
// `path` writes.
TAVRO_PLATFORM_API FileStatus FollowFinalLinks(const std::string& path, std::string& final);

// Which file a path names, to tell two paths of the same file apart from two files: for a file
// that exists, its device and inode (after the links at its name); for one that does not exist
// yet, the device and inode of the folder it would be made in and its name there. Hard links,
// symbolic links and different spellings of one path give the same identity.
struct FileIdentity {
    bool known = false;  // false when neither the file nor its folder can be looked at
    bool exists = false; // the file exists (its own device and inode are known)
    std::uint64_t device = 0, inode = 0;             // the file's, when it exists
    std::uint64_t folderDevice = 0, folderInode = 0; // its folder's
    std::string name;                                // its name in that folder
    bool isDirectory = false;
};
TAVRO_PLATFORM_API FileIdentity IdentityOf(const std::string& path);

// True when both are known and name one file: the same device and inode, or the same folder and
// name.
TAVRO_PLATFORM_API bool SameFile(const FileIdentity& a, const FileIdentity& b);

// True when `file` lies (or would be made) directly in the folder `folder`.
TAVRO_PLATFORM_API bool LiesIn(const FileIdentity& file, const FileIdentity& folder);

} // namespace TAVRO::Platform
