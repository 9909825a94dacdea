#pragma once

#include <string>

namespace TAVRO::Platform {

// A lock on a name in a folder where no file of that name exists yet: an empty file beside it
// (".<name>.lock") whose open file description holds the flock. Each saver opens it itself, so
// two savers of the same name exclude each other, in one process or in two, while savers of
// other names in the same folder go on at once.

// The lock file of `name` in `directory`; a long name is shortened with a hash of the whole so
// that the lock's own name fits the file system.
std::string NameLockPath(const std::string& directory, const std::string& name);

// Takes the lock at `path` without waiting: its descriptor, or -1 with errno set (EWOULDBLOCK
// while another saver holds it). The lock is always on the file the path names now; a FIFO,
// link or other non-regular file put there is refused.
int TryNameLock(const std::string& path);

// Removes the lock file (when it is still the one at `path`) and gives the lock up.
void ReleaseNameLock(int fd, const std::string& path);

} // namespace TAVRO::Platform
