/*
 * Loads shared libraries through dlopen, looks up their symbols and finds the file that a loaded
 * address belongs to. LoadModule, FindModuleSymbol and FreeModule leave the reason for a failure
 * in a string of the calling thread. LastModuleError must therefore be called on the thread that
 * saw the failure, and it empties the string.
 */
#include <TAVRO/PLATFORM/Module.h>

#include <climits>
#include <cstdlib>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace TAVRO::Platform {
namespace {

thread_local std::string lastModuleError;

void RecordDlError(const char* fallback) {
    const char* text = dlerror();
    // dlerror gives null when nothing failed, as for a symbol whose address is itself null; the
    // fallback then serves as the text.
    lastModuleError = text != nullptr ? text : fallback;
}

std::string ExecutablePath() {
    char buffer[PATH_MAX];
    // readlink adds no terminating NUL, so the length it returns decides where the string ends.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) {
        return "";
    }
    return std::string(buffer, static_cast<size_t>(n));
}

} // namespace

ModuleHandle LoadModule(const std::string& path) {
    if (path.empty()) {
        // dlopen would hand out the main program for an empty name.
        lastModuleError = "empty module path";
        return nullptr;
    }
    // Clears an older error so that RecordDlError cannot pick it up.
    dlerror();
    // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL
    // keeps the module's symbols out of the lookups of modules loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        RecordDlError("the module could not be loaded");
    }
    return handle;
}

void* FindModuleSymbol(ModuleHandle module, const char* name) {
    if (module == nullptr || name == nullptr) {
        lastModuleError = "no module or no symbol name";
        return nullptr;
    }
    dlerror();
    void* address = dlsym(module, name);
    if (address == nullptr) {
        RecordDlError("the symbol was not found");
    }
    return address;
}

bool FreeModule(ModuleHandle module) {
    if (module == nullptr) {
        lastModuleError = "no module";
        return false;
    }
    dlerror();
    if (dlclose(module) != 0) {
        RecordDlError("the module could not be freed");
        return false;
    }
    return true;
}

std::string LastModuleError() {
    std::string text;
    text.swap(lastModuleError);
    return text;
}

std::string ModulePathContaining(const void* address) {
    Dl_info info{};
    struct link_map* map = nullptr;
    if (address == nullptr ||
        dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) {
        return "";
    }
    // The main program's entry has an empty name.
    std::string path;
    if (map != nullptr && map->l_name != nullptr && map->l_name[0] != '\0') {
        path = map->l_name;
    } else if (map != nullptr) {
        path = ExecutablePath();
    } else if (info.dli_fname != nullptr) {
        path = info.dli_fname;
    }
    if (path.empty()) {
        return "";
    }
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) {
        return resolved;
    }
    return path;
}

// The last dot counts, but not a leading one: "/a/lib.x.so" gives "lib.x", and ".rc" stays ".rc".
std::string FileStem(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) {
        return name;
    }
    return name.substr(0, dot);
}

} // namespace TAVRO::Platform
