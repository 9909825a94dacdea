/*
 * Parses an ELF file from a copy in memory, without loading it as a library. The file header leads
 * to the section headers, and each dynamic symbol section leads through its link to the string
 * table holding its names. Offsets taken from the file are checked against its size before use, so
 * a truncated file gives false.
 */
#include "app/DynamicSymbols.h"

#include "support/WholeFile.h"

#include <elf.h>

#include <cstring>

namespace TAVRO::Test {
namespace {

// Subtracts instead of adding offset and size, which could wrap around. With 100 bytes, a 4-byte
// read at 98 fails because only 2 remain. Copying also avoids misaligned access.
template <class T> bool ReadAt(const std::vector<unsigned char>& bytes, uint64_t offset, T& out) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) {
        return false;
    }
    std::memcpy(&out, bytes.data() + offset, sizeof(T));
    return true;
}

} // namespace

bool ReadDynamicSymbols(const std::string& path, std::vector<DynamicSymbol>& symbols) {
    // An unreadable file reads as empty, which has no ELF header.
    const std::vector<unsigned char> bytes = ReadWholeFile(path);
    Elf64_Ehdr header;
    if (!ReadAt(bytes, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB) {
        return false;
    }
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    for (uint16_t i = 0; i < header.e_shnum; ++i) {
        if (!ReadAt(bytes, header.e_shoff + uint64_t{i} * header.e_shentsize, sections[i])) {
            return false;
        }
    }
    // Earlier failures leave the caller's vector untouched; later ones may leave it partly filled.
    symbols.clear();
    for (const Elf64_Shdr& section : sections) {
        if (section.sh_type != SHT_DYNSYM || section.sh_link >= sections.size() ||
            section.sh_entsize != sizeof(Elf64_Sym)) {
            continue;
        }
        const Elf64_Shdr& strings = sections[section.sh_link];
        if (strings.sh_offset > bytes.size() ||
            bytes.size() - strings.sh_offset < strings.sh_size) {
            return false;
        }
        // A trailing partial entry is ignored: with 24-byte entries, a size of 50 reads offsets 0
        // and 24.
        for (uint64_t at = 0; at + sizeof(Elf64_Sym) <= section.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym raw;
            if (!ReadAt(bytes, section.sh_offset + at, raw) || raw.st_name >= strings.sh_size) {
                return false;
            }
            const char* name =
                reinterpret_cast<const char*>(bytes.data()) + strings.sh_offset + raw.st_name;
            // Bounds the name by the string table's end, in case its terminator is absent.
            const std::size_t limit = strings.sh_size - raw.st_name;
            DynamicSymbol symbol;
            symbol.name.assign(name, strnlen(name, limit));
            symbol.defined = raw.st_shndx != SHN_UNDEF;
            symbol.function = ELF64_ST_TYPE(raw.st_info) == STT_FUNC;
            const unsigned binding = ELF64_ST_BIND(raw.st_info);
            symbol.visible =
                binding == STB_GLOBAL || binding == STB_WEAK || binding == STB_GNU_UNIQUE;
            if (!symbol.name.empty()) {
                symbols.push_back(symbol);
            }
        }
    }
    return true;
}

} // namespace TAVRO::Test
