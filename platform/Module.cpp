/*
 * Loads shared libraries through the dynamic loader, looks up their symbols and tells which file
 * or addresses belong to them. Loading first brings in the needed libraries that lie in the module
 * search directory, then the module itself, then gives up the extra references. Failures of
 * loading, symbol lookup by handle and freeing leave a text for the calling thread, which
 * LastModuleError hands out once; the queries about modules already loaded only discard the
 * loader's message.
 */
#include <TAVRO/PLATFORM/Module.h>

#include <TAVRO/PLATFORM/Environment.h>
#include <TAVRO/PLATFORM/Files.h>
#include <TAVRO/PLATFORM/ModuleFile.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace TAVRO::Platform {
namespace {

// Success does not clear this text, so it tells something only after a call that failed.
thread_local std::string lastModuleError;

// How deep the libraries of the search directory may need each other.
constexpr int kMaxNeededDepth = 16;

bool IsSymbolCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '$';
}

// The system's text with every mangled C++ name ("_Z...") written as the declaration it names.
std::string DemangledText(const std::string& text) {
    std::string out;
    std::string::size_type at = 0;
    while (at < text.size()) {
        const std::string::size_type start = text.find("_Z", at);
        if (start == std::string::npos) {
            break;
        }
        // In "undefined symbol: _Z3foov" the name runs from 18 to 25 and comes out as "foo()". It
        // spans at least the two characters of "_Z", so `at` moves on in each round.
        std::string::size_type end = start;
        while (end < text.size() && IsSymbolCharacter(text[end])) {
            ++end;
        }
        out.append(text, at, start - at);
        const std::string symbol = text.substr(start, end - start);
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> name(
            abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status), std::free);
        // A "_Z" in the middle of a word, as in "lib_Z3foov", is part of another name and stays as
        // it is.
        const bool startsWord = start == 0 || !IsSymbolCharacter(text[start - 1]);
        out += status == 0 && name != nullptr && startsWord ? std::string(name.get()) : symbol;
        at = end;
    }
    out.append(text, at, std::string::npos);
    return out;
}

// Asking dlerror for the text also clears it, so it can be fetched only once per failure; the copy
// outlives later loader calls.
void RecordDlError(const char* fallback) {
    const char* text = dlerror();
    lastModuleError = text != nullptr ? DemangledText(text) : fallback;
}

// Loads, from `directory`, the libraries that the module file at `path` needs and that lie
// there, their own such libraries first; a library already loaded under its name is left alone.
// The handles go into `loaded`, in load order; the module's own loading takes its references.
void LoadNeededFrom(const std::string& directory, const std::string& path, int depth,
                    std::set<std::string>& seen, std::vector<void*>& loaded) {
    std::vector<std::string> needed;
    // A file whose needs cannot be read is not an error here: the loader's own attempt decides.
    // The depth bounds the recursion along a long chain of libraries.
    if (depth > kMaxNeededDepth || !ReadNeededLibraries(path, needed)) {
        return;
    }
    for (const std::string& name : needed) {
        // `seen` is shared by the whole recursion, so libraries that need each other end it, and
        // one needed twice is handled once. A name with a slash is a path, not something to look
        // for in the directory.
        if (name.find('/') != std::string::npos || !seen.insert(name).second) {
            continue;
        }
        const std::string candidate = JoinPath(directory, name);
        if (!IsRegularFile(candidate)) {
            continue;
        }
        // RTLD_NOLOAD loads nothing, but a handle it returns counts as a reference and must be
        // closed.
        void* already = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (already != nullptr) {
            dlclose(already);
            continue;
        }
        // Its own needs come first, so that they are already loaded when the loader resolves this
        // library.
        LoadNeededFrom(directory, candidate, depth + 1, seen, loaded);
        void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        // A failure is passed over: if the module cannot do without the library, its own dlopen
        // fails and gives the reason.
        if (handle != nullptr) {
            loaded.push_back(handle);
        }
    }
}

std::string ExecutablePath() {
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) {
        return "";
    }
    // readlink writes no terminating NUL, so the length comes from its result.
    return std::string(buffer, static_cast<size_t>(n));
}

} // namespace

ModuleHandle LoadModule(const std::string& path) {
    if (path.empty()) {
        // dlopen would hand out the main program for an empty name.
        lastModuleError = "empty module path";
        return nullptr;
    }
    std::vector<void*> needed;
    std::string directory = GetModuleSearchDirectory();
    while (directory.size() > 1 && directory.back() == '/') {
        directory.pop_back();
    }
    if (!directory.empty() && path.find('\0') == std::string::npos) {
        std::set<std::string> seen;
        LoadNeededFrom(directory, path, 0, seen, needed);
    }
    // Drops messages left by the attempts above, so that they are not taken for this load's.
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        RecordDlError("the module could not be loaded");
        // The loader often names only the library that is missing, so the module's path goes in
        // front unless the text starts with it.
        if (lastModuleError.compare(0, path.size(), path) != 0) {
            lastModuleError = path + ": " + lastModuleError;
        }
    }
    // The module holds its own references to what it needs.
    for (auto it = needed.rbegin(); it != needed.rend(); ++it) {
        // Newest first, so users go before what they need. After a failed load this gives back the
        // references taken above.
        dlclose(*it);
    }
    return handle;
}

bool IsModuleFileLoaded(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) {
        return false;
    }
    // Asks without loading; the reference gained is dropped again below, so the module's lifetime
    // does not change.
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr) {
        dlerror();
        return false;
    }
    dlclose(handle);
    return true;
}

void* FindLoadedModuleSymbol(const std::string& path, const char* name) {
    if (path.empty() || path.find('\0') != std::string::npos || name == nullptr) {
        return nullptr;
    }
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr) {
        dlerror();
        return nullptr;
    }
    void* symbol = dlsym(handle, name);
    dlerror();
    // The symbol's address outlives this reference only as long as another holder keeps the module
    // loaded.
    dlclose(handle);
    return symbol;
}

std::vector<AddressRange> ModuleAddressRanges(ModuleHandle module) {
    struct link_map* map = nullptr;
    if (module == nullptr || dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
        dlerror();
        return {};
    }
    struct Search {
        const struct link_map* map;
        std::vector<AddressRange> ranges;
    } search{map, {}};
    dl_iterate_phdr(
        [](struct dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            const char* name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            const char* wanted = s->map->l_name != nullptr ? s->map->l_name : "";
            // The entry is recognised by load address and name together; a missing name counts as
            // empty on both sides.
            if (info->dlpi_addr != s->map->l_addr || std::strcmp(name, wanted) != 0) {
                return 0;
            }
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type == PT_LOAD && segment.p_memsz > 0) {
                    // Addresses in the file are relative to the load address: base 0x7000, p_vaddr
                    // 0x1000 and p_memsz 0x500 give 0x8000 up to, not including, 0x8500. The size
                    // in memory also covers zero-filled data that the file does not hold.
                    const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
                    s->ranges.push_back(AddressRange{begin, begin + segment.p_memsz});
                }
            }
            // A nonzero result ends the iteration, since the module has been found.
            return 1;
        },
        &search);
    return search.ranges;
}

void* FindModuleSymbol(ModuleHandle module, const char* name) {
    if (module == nullptr || name == nullptr) {
        lastModuleError = "no module or no symbol name";
        return nullptr;
    }
    dlerror();
    void* address = dlsym(module, name);
    // A symbol whose address is null counts as not found; dlerror may then have no text, and the
    // fallback is used.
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
    // This gives up one reference; the module stays loaded while others remain.
    if (dlclose(module) != 0) {
        RecordDlError("the module could not be freed");
        return false;
    }
    return true;
}

std::string LastModuleError() {
    std::string text;
    // Taking the text empties it, so a second call without a new failure returns "".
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
    // Resolves links and relative parts; when that fails, the loader's own spelling is returned.
    if (realpath(path.c_str(), resolved) != nullptr) {
        return resolved;
    }
    return path;
}

std::string FileStem(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    // The directory is cut off first, so its dots do not matter. "/a/libx.so.1" gives "libx.so",
    // while ".profile" keeps its leading dot and whole name.
    if (dot == std::string::npos || dot == 0) {
        return name;
    }
    return name.substr(0, dot);
}

} // namespace TAVRO::Platform
