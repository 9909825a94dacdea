#pragma once

#include <TAVRO/PLATFORM/Export.h>

#include <cstddef>
#include <string>
#include <vector>

namespace TAVRO::Platform {

// What can be read from a module's file without loading it: the libraries it needs and the
// bytes of a named section. Only 64-bit little-endian ELF files of this machine are read; every
// offset and size in the file is checked against the file's length before it is used, so a
// damaged or hostile file gives false, never a read outside the file.

// The names of the shared libraries the module needs (its DT_NEEDED entries), in the file's
// order. False when the file cannot be read or is not such an ELF file; a module that needs
// nothing gives true and an empty list.
TAVRO_PLATFORM_API bool ReadNeededLibraries(const std::string& path,
                                            std::vector<std::string>& names);

// The contents of the section named `sectionName`. False when the file cannot be read, is not
// such an ELF file, has no section of that name, or the section is larger than `maxBytes`.
TAVRO_PLATFORM_API bool ReadModuleSection(const std::string& path, const std::string& sectionName,
                                          std::size_t maxBytes, std::string& bytes);

} // namespace TAVRO::Platform
