#pragma once

#include <TAVRO/PLATFORM/Export.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TAVRO::Platform {

// A loaded shared library; null means none.
using ModuleHandle = void*;

// Loads the shared library at `path` with every symbol resolved at once and kept local to it.
// When a module search directory is set (SetModuleSearchDirectory), the libraries the module
// needs that lie in that directory are loaded from there first, and so are theirs, so that a
// module finds the libraries placed beside it there. Returns null on failure; LastModuleError()
// then tells why, naming `path` and with C++ symbol names demangled.
TAVRO_PLATFORM_API ModuleHandle LoadModule(const std::string& path);

// True when the file at `path` is loaded in this process at the moment (loading it again would
// hand out the same module). Loads nothing.
TAVRO_PLATFORM_API bool IsModuleFileLoaded(const std::string& path);

// The address of the exported symbol `name` of the module loaded from `path`, or null when no
// such module is loaded (nothing is loaded) or it has no such symbol. The address stays valid
// while the module stays loaded by whoever loaded it.
TAVRO_PLATFORM_API void* FindLoadedModuleSymbol(const std::string& path, const char* name);

// The address ranges the loaded `module` occupies in memory (its loaded segments: code, constant
// data such as virtual tables, and data). Empty for null or an unknown module.
struct AddressRange {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0; // one past the last byte
    bool Contains(const void* address) const {
        const auto at = reinterpret_cast<std::uintptr_t>(address);
        return at >= begin && at < end;
    }
};
TAVRO_PLATFORM_API std::vector<AddressRange> ModuleAddressRanges(ModuleHandle module);

// The address of the exported symbol `name` of `module`, or null when it has none.
TAVRO_PLATFORM_API void* FindModuleSymbol(ModuleHandle module, const char* name);

// Gives the module back. False when the system refuses (LastModuleError() tells why) or when
// `module` is null.
TAVRO_PLATFORM_API bool FreeModule(ModuleHandle module);

// The text of the last failure of LoadModule, FindModuleSymbol or FreeModule on this thread, or
// the empty string when there was none since the previous call. Reading it clears it. Mangled
// C++ symbol names in the system's text are shown demangled.
TAVRO_PLATFORM_API std::string LastModuleError();

// Full path of the loaded file (library or program) that contains `address`, or "" if unknown.
TAVRO_PLATFORM_API std::string ModulePathContaining(const void* address);

// File-name stem of a path: "/a/b/libfoo.so" -> "libfoo", "/a/b/tool" -> "tool".
TAVRO_PLATFORM_API std::string FileStem(const std::string& path);

} // namespace TAVRO::Platform
