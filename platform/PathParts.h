#pragma once

#include <TAVRO/PLATFORM/FileReplacement.h>

#include <string>

namespace TAVRO::Platform {

// A failed file operation: `what` could not be done, with the system's words for `code`.
FileStatus FileFailure(const std::string& what, int code);

// The folder part of `path` ("." for a bare name, "/" for a file in the root) and its last part.
std::string DirectoryOf(const std::string& path);
std::string NameOf(const std::string& path);

} // namespace TAVRO::Platform
