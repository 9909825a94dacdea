/*
 * Looks up functions exported by shared libraries placed near this library's own file. The
 * candidate paths are built first, the first existing file is chosen, and its module is loaded
 * once and kept in a map shared by later lookups.
 */
#include "services/OutsideModule.h"

#include <TAVRO/PLATFORM/Environment.h>
#include <TAVRO/PLATFORM/Files.h>
#include <TAVRO/PLATFORM/Module.h>

#include <map>

namespace TAVRO::APP {
namespace {

std::string DirectoryOf(const std::string& path) {
    const std::string separator = Platform::kPathSeparator;
    const std::size_t last = path.rfind(separator);
    return last == std::string::npos ? std::string() : path.substr(0, last);
}

// Modules loaded so far, by path; never freed.
std::map<std::string, Platform::ModuleHandle>& LoadedModules() {
    static std::map<std::string, Platform::ModuleHandle> modules;
    return modules;
}

} // namespace

std::vector<std::string> OutsideModuleCandidates(const std::string& fileName) {
    // The address of a function defined here identifies the file that holds this code, whatever
    // program loaded it.
    const std::string own =
        Platform::ModulePathContaining(reinterpret_cast<const void*>(&OutsideModuleCandidates));
    const std::string directory = DirectoryOf(own);
    if (directory.empty()) {
        return {};
    }
    // From /opt/t/bin the candidates are /opt/t/bin/name and then /opt/t/bin/../lib/name.
    return {Platform::JoinPath(directory, fileName),
            Platform::JoinPath(Platform::JoinPath(Platform::JoinPath(directory, ".."), "lib"),
                               fileName)};
}

void* FindModuleEntryAt(const std::string& path, const char* entryName) {
    std::map<std::string, Platform::ModuleHandle>& loaded = LoadedModules();
    auto found = loaded.find(path);
    if (found == loaded.end()) {
        const Platform::ModuleHandle module = Platform::LoadModule(path);
        // A failed load is not recorded, so the next request for this path tries again.
        if (module == nullptr) {
            Platform::LastModuleError(); // read, so that it does not linger for other callers
            return nullptr;
        }
        found = loaded.emplace(path, module).first;
    }
    return Platform::FindModuleSymbol(found->second, entryName);
}

void* FindOutsideModuleEntry(const std::string& fileName, const char* entryName) {
    for (const std::string& path : OutsideModuleCandidates(fileName)) {
        if (Platform::IsRegularFile(path)) {
            // The first existing file settles the answer: if it fails to load or lacks the export,
            // later candidates are not tried.
            return FindModuleEntryAt(path, entryName);
        }
    }
    return nullptr;
}

} // namespace TAVRO::APP
