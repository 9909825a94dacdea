/*
 * Opens a file with O_NONBLOCK and then clears that flag alone, keeping the other status flags.
 */
#include "OpenWithoutWaiting.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace TAVRO::Platform {

int OpenWithoutWaiting(const std::string& path, int flags, mode_t mode) {
    int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        return -1;
    }
    int status = fcntl(fd, F_GETFL);
    if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        // close may overwrite errno, which the caller is to see.
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

} // namespace TAVRO::Platform
