#pragma once

#include <string>

#include <sys/types.h>

namespace TAVRO::Platform {

// open(2) for files that must not keep the caller waiting: a pipe or a device at `path` would
// block the open until its other end appears, so the file is opened non-blocking and switched
// back to blocking I/O once open. The descriptor is not inherited by child programs. Returns the
// descriptor, or -1 with errno set.
int OpenWithoutWaiting(const std::string& path, int flags, mode_t mode = 0);

} // namespace TAVRO::Platform
