#pragma once

#include <string>
#include <vector>

namespace TAVRO::APP {

// The outside modules of the library (the event-tools module, the polygon math module) are
// shared libraries found by file name in the directory of the file that holds the library's
// code (libtavro_appsys.so, or a program linking the library statically), or else in the "lib"
// directory beside that one (a build tree keeps programs in bin/ and libraries in lib/). No
// environment variable or search path changes where they are looked for.

// The paths tried for `fileName`, in order.
std::vector<std::string> OutsideModuleCandidates(const std::string& fileName);

// The address of the export `entryName` of the outside module `fileName`, from the first
// candidate file that exists. A module once loaded stays loaded for the life of the process,
// since the objects it hands out live in it. Null when no candidate exists, the module cannot be
// loaded or has no such export.
void* FindOutsideModuleEntry(const std::string& fileName, const char* entryName);

// The same for a module at a given path.
void* FindModuleEntryAt(const std::string& path, const char* entryName);

} // namespace TAVRO::APP
