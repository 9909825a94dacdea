/*
 * Turns an errno value into a short lower-case phrase, which FileFailure puts in brackets after
 * its message; 0 gives an empty text.
 */
#include <TAVRO/PLATFORM/SystemError.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace TAVRO::Platform {

std::string SystemErrorText(int code) {
    if (code == 0) {
        return "";
    }
    // The causes a user meets when saving get fixed words, whatever the system's locale says.
    switch (code) {
    case EACCES:
    case EPERM:
        return "permission denied";
    case ENOSPC:
        return "no space left on device";
    case EDQUOT:
        return "disk quota exceeded";
    case EFBIG:
        return "file too large";
    case EROFS:
        return "read-only file system";
    case ENOENT:
        return "no such file or directory";
    case ENOTDIR:
        return "not a directory";
    case EISDIR:
        return "is a directory";
    case ELOOP:
        return "too many levels of symbolic links";
    case ENAMETOOLONG:
        return "file name too long";
    case EIO:
        return "input/output error";
    default:
        break;
    }
    char buffer[128] = {};
    // The GNU strerror_r may return a string of its own and leave the buffer untouched, so the
    // text is taken from the result.
    std::string text = strerror_r(code, buffer, sizeof buffer);
    if (!text.empty()) {
        // The cast matters: tolower is undefined for negative char values.
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    }
    return text;
}

} // namespace TAVRO::Platform
