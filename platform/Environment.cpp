/*
 * Wraps the process environment and keeps two process-wide settings, the module search directory
 * and the error mode. The environment functions check the variable name first and report failure
 * as false. The two settings are only recorded here, under recordMutex, to be read back later.
 */
#include <TAVRO/PLATFORM/Environment.h>

#include <cstdlib>
#include <mutex>

#include <sys/stat.h>

namespace TAVRO::Platform {
namespace {

std::mutex recordMutex;
std::string moduleSearchDirectory;
unsigned processErrorMode = 0;

// An '=' separates name from value in the environment, and a NUL would cut the name short at
// c_str(), so neither may appear.
bool ValidVariableName(const std::string& name) {
    return !name.empty() && name.find('=') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace

std::string JoinPath(const std::string& a, const std::string& b) {
    return a + kPathSeparator + b;
}

bool GetEnvironmentValue(const std::string& name, std::string& out) {
    if (!ValidVariableName(name)) {
        return false;
    }
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) {
        return false;
    }
    // Copied at once, since a later setenv may invalidate the pointer from getenv.
    out = value;
    return true;
}

bool SetEnvironmentValue(const std::string& name, const std::string& value) {
    if (!ValidVariableName(name)) {
        return false;
    }
    return setenv(name.c_str(), value.c_str(), 1) == 0;
}

bool UnsetEnvironmentValue(const std::string& name) {
    if (!ValidVariableName(name)) {
        return false;
    }
    return unsetenv(name.c_str()) == 0;
}

bool SetModuleSearchDirectory(const std::string& directory) {
    struct stat info {};
    // A refused directory leaves the earlier record in place.
    if (directory.empty() || stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    std::lock_guard<std::mutex> guard(recordMutex);
    moduleSearchDirectory = directory;
    return true;
}

std::string GetModuleSearchDirectory() {
    std::lock_guard<std::mutex> guard(recordMutex);
    return moduleSearchDirectory;
}

void SetProcessErrorMode(unsigned mode) {
    std::lock_guard<std::mutex> guard(recordMutex);
    processErrorMode = mode;
}

unsigned GetProcessErrorMode() {
    std::lock_guard<std::mutex> guard(recordMutex);
    return processErrorMode;
}

} // namespace TAVRO::Platform
