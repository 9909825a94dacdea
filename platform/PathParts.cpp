/*
 * Splits paths at their last slash and words the failure of a file operation.
 */
#include "PathParts.h"

#include <TAVRO/PLATFORM/SystemError.h>

namespace TAVRO::Platform {

FileStatus FileFailure(const std::string& what, int code) {
    const std::string cause = SystemErrorText(code);
    return {false, cause.empty() ? what : what + " (" + cause + ")"};
}

std::string DirectoryOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // For "/a" the part before the slash is empty, so the root is named outright.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    // A path ending in a slash has an empty last part.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace TAVRO::Platform
