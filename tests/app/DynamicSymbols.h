#pragma once

#include <string>
#include <vector>

namespace TAVRO::Test {

// One symbol of an ELF file's dynamic symbol table.
struct DynamicSymbol {
    std::string name;
    bool defined = false;  // defined in the file (not imported)
    bool function = false; // of type FUNC
    bool visible = false;  // global or weak binding
};

// Reads the dynamic symbol table of the 64-bit little-endian ELF file at `path`. False when the
// file cannot be read or is not such a file.
bool ReadDynamicSymbols(const std::string& path, std::vector<DynamicSymbol>& symbols);

} // namespace TAVRO::Test
