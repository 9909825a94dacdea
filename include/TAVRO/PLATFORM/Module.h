#pragma once

#include <TAVRO/PLATFORM/Export.h>

#include <string>

namespace TAVRO::Platform {

// A loaded shared library; null means none.
using ModuleHandle = void*;

// Loads the shared library at `path` with every symbol resolved at once and kept local to it.
// Returns null on failure; LastModuleError() then tells why.
TAVRO_PLATFORM_API ModuleHandle LoadModule(const std::string& path);

// The address of the exported symbol `name` of `module`, or null when it has none.
TAVRO_PLATFORM_API void* FindModuleSymbol(ModuleHandle module, const char* name);

// Gives the module back. False when the system refuses (LastModuleError() tells why) or when
// `module` is null.
TAVRO_PLATFORM_API bool FreeModule(ModuleHandle module);

// The text of the last failure of LoadModule, FindModuleSymbol or FreeModule on this thread, or
// the empty string when there was none since the previous call. Reading it clears it.
TAVRO_PLATFORM_API std::string LastModuleError();

// Full path of the loaded file (library or program) that contains `address`, or "" if unknown.
TAVRO_PLATFORM_API std::string ModulePathContaining(const void* address);

// File-name stem of a path: "/a/b/libfoo.so" -> "libfoo", "/a/b/tool" -> "tool".
TAVRO_PLATFORM_API std::string FileStem(const std::string& path);

} // namespace TAVRO::Platform
