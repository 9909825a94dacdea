#pragma once

#include <TAVRO/PLATFORM/Export.h>

#include <string>

namespace TAVRO::Platform {

// The directory separator of this platform.
inline constexpr const char* kPathSeparator = "/";

// Joins two path pieces as plain strings: a + kPathSeparator + b, with no normalisation.
TAVRO_PLATFORM_API std::string JoinPath(const std::string& a, const std::string& b);

// Reads an environment variable. False, and `out` untouched, when it is not set.
TAVRO_PLATFORM_API bool GetEnvironmentValue(const std::string& name, std::string& out);

// Sets (replacing) or removes an environment variable of this process. False for an empty name
// or one containing '='. Not safe while other threads read the environment.
TAVRO_PLATFORM_API bool SetEnvironmentValue(const std::string& name, const std::string& value);
TAVRO_PLATFORM_API bool UnsetEnvironmentValue(const std::string& name);

// The extra directory in which modules look for their dependencies. Here it is only recorded:
// modules find their own dependencies through their RUNPATH. SetModuleSearchDirectory fails
// (and records nothing) for an empty text or a directory that does not exist.
TAVRO_PLATFORM_API bool SetModuleSearchDirectory(const std::string& directory);
TAVRO_PLATFORM_API std::string GetModuleSearchDirectory();

// The process error mode: recorded only, 0 = system default.
TAVRO_PLATFORM_API void SetProcessErrorMode(unsigned mode);
TAVRO_PLATFORM_API unsigned GetProcessErrorMode();

} // namespace TAVRO::Platform
