/*
 * Reads two things from a 64-bit ELF file without loading it: the shared libraries it needs, and
 * the bytes of one named section. Both public functions open the file through ElfFile, which vets
 * the header once, and pull later bytes through its bounds-checked reads. The library list goes by
 * way of program headers, dynamic entries and string table, the section by way of section headers
 * and their name table. Offsets, counts and sizes come from the file itself, so each is bounded
 * before it sizes a buffer or indexes a table.
 */
#include <TAVRO/PLATFORM/ModuleFile.h>

#include "OpenWithoutWaiting.h"

#include <cstdint>
#include <cstring>

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TAVRO::Platform {
namespace {

// String tables larger than this are not believed.
constexpr std::uint64_t kMaxStringTable = 16u << 20;
// Nor more program or section headers than this.
constexpr std::uint64_t kMaxHeaders = 65535;

// A read-only view of one file in which every read is checked against the file's length.
class ElfFile {
public:
    // A failure at any step just leaves valid_ false, so callers must ask Valid() before using the
    // header. A path with an embedded NUL is turned away because the C call would stop at the NUL
    // and open a different file.
    explicit ElfFile(const std::string& path) {
        if (path.find('\0') != std::string::npos) {
            return;
        }
        fd_ = OpenWithoutWaiting(path, O_RDONLY);
        struct stat info {};
        if (fd_ < 0 || fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
            return;
        }
        size_ = static_cast<std::uint64_t>(info.st_size);
        // size_ has to be set first, since Read measures against it; a file shorter than the
        // header fails here.
        valid_ = Read(0, &header_, sizeof(header_)) && IsOurKind(header_);
    }
    ~ElfFile() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    ElfFile(const ElfFile&) = delete;
    ElfFile& operator=(const ElfFile&) = delete;

    bool Valid() const { return valid_; }
    const Elf64_Ehdr& Header() const { return header_; }

    // Reads `size` bytes at `offset`; false when they are not all inside the file.
    bool Read(std::uint64_t offset, void* out, std::uint64_t size) const {
        // Subtracting instead of adding keeps a huge size from wrapping. In a 120-byte file,
        // offset 100 leaves 20 bytes, so a size near 2^64 is refused although offset + size would
        // wrap to a small number.
        if (offset > size_ || size > size_ - offset) {
            return false;
        }
        auto* bytes = static_cast<char*>(out);
        while (size > 0) {
            const ssize_t n = pread(fd_, bytes, size, static_cast<off_t>(offset));
            // A short read goes round the loop again; 0 means the file has shrunk since it was
            // measured, and counts as a failure like any error.
            if (n <= 0) {
                return false;
            }
            bytes += n;
            offset += static_cast<std::uint64_t>(n);
            size -= static_cast<std::uint64_t>(n);
        }
        return true;
    }

    // The size is capped before the buffer grows, so a corrupt length cannot ask for gigabytes.
    // Size 0 gives an empty string without looking at the offset. After a failed read `out` keeps
    // its new length, so its content counts only on true.
    bool ReadString(std::uint64_t offset, std::uint64_t size, std::string& out) const {
        if (size > kMaxStringTable) {
            return false;
        }
        out.resize(static_cast<std::size_t>(size));
        return size == 0 || Read(offset, out.data(), size);
    }

private:
    // The tables are copied straight into the Elf64 structs with no byte swapping, which works
    // only for this class and byte order.
    static bool IsOurKind(const Elf64_Ehdr& h) {
        return std::memcmp(h.e_ident, ELFMAG, SELFMAG) == 0 && h.e_ident[EI_CLASS] == ELFCLASS64 &&
               h.e_ident[EI_DATA] == ELFDATA2LSB && h.e_machine == EM_X86_64;
    }

    int fd_ = -1;
    std::uint64_t size_ = 0;
    bool valid_ = false;
    Elf64_Ehdr header_{};
};

bool ReadProgramHeaders(const ElfFile& file, std::vector<Elf64_Phdr>& headers) {
    const Elf64_Ehdr& h = file.Header();
    // The table is read as one array, so the entry size in the file must equal the struct's.
    if (h.e_phnum == 0 || h.e_phnum > kMaxHeaders || h.e_phentsize != sizeof(Elf64_Phdr)) {
        return false;
    }
    headers.resize(h.e_phnum);
    return file.Read(h.e_phoff, headers.data(), sizeof(Elf64_Phdr) * headers.size());
}

// The file offset of the virtual address `address`, through the loadable segments.
bool FileOffsetOf(const std::vector<Elf64_Phdr>& headers, std::uint64_t address,
                  std::uint64_t& offset) {
    for (const Elf64_Phdr& p : headers) {
        // p_filesz is the limit, not the size in memory, because the tail beyond it is zero-filled
        // and has no bytes in the file. With p_vaddr 0x1000, p_offset 0x400 and p_filesz 0x200,
        // address 0x1080 gives offset 0x480.
        if (p.p_type == PT_LOAD && address >= p.p_vaddr && address - p.p_vaddr < p.p_filesz) {
            offset = p.p_offset + (address - p.p_vaddr);
            return true;
        }
    }
    return false;
}

// The text at `at` in a string table, up to its NUL; false when no NUL ends it.
bool StringAt(const std::string& table, std::uint64_t at, std::string& out) {
    if (at >= table.size()) {
        return false;
    }
    const std::string::size_type end = table.find('\0', static_cast<std::size_t>(at));
    if (end == std::string::npos) {
        return false;
    }
    // In a table holding NUL, "libm", NUL, "libc", NUL, offset 6 finds its end at 10 and yields
    // the 4 characters "libc".
    out.assign(table, static_cast<std::size_t>(at), end - static_cast<std::size_t>(at));
    return true;
}

bool ReadSectionHeaders(const ElfFile& file, std::vector<Elf64_Shdr>& sections,
                        std::uint32_t& namesIndex) {
    const Elf64_Ehdr& h = file.Header();
    if (h.e_shoff == 0 || h.e_shentsize != sizeof(Elf64_Shdr)) {
        return false;
    }
    // The first header is read alone because the size of the whole table may be known only from
    // it.
    Elf64_Shdr first{};
    if (!file.Read(h.e_shoff, &first, sizeof(first))) {
        return false;
    }
    // With many sections the real count and name-table index live in the first header.
    const std::uint64_t count = h.e_shnum != 0 ? h.e_shnum : first.sh_size;
    namesIndex = h.e_shstrndx != SHN_XINDEX ? h.e_shstrndx : first.sh_link;
    // ReadModuleSection indexes the table with namesIndex unchecked and relies on this test.
    if (count == 0 || count > kMaxHeaders || namesIndex >= count) {
        return false;
    }
    sections.resize(static_cast<std::size_t>(count));
    return file.Read(h.e_shoff, sections.data(), sizeof(Elf64_Shdr) * sections.size());
}

} // namespace

// True with an empty list means that nothing is needed, false that the file could not be read as
// expected; `names` is empty in both cases, so the result must be looked at.
bool ReadNeededLibraries(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    ElfFile file(path);
    std::vector<Elf64_Phdr> headers;
    if (!file.Valid() || !ReadProgramHeaders(file, headers)) {
        return false;
    }
    const Elf64_Phdr* dynamic = nullptr;
    for (const Elf64_Phdr& p : headers) {
        if (p.p_type == PT_DYNAMIC) {
            dynamic = &p;
        }
    }
    if (dynamic == nullptr) {
        return true; // statically linked: needs nothing
    }
    // Checked before the vector is allocated: at 16 bytes an entry, at most 1048576 entries pass.
    if (dynamic->p_filesz / sizeof(Elf64_Dyn) > kMaxStringTable / sizeof(Elf64_Dyn)) {
        return false;
    }
    std::vector<Elf64_Dyn> entries(dynamic->p_filesz / sizeof(Elf64_Dyn));
    if (!file.Read(dynamic->p_offset, entries.data(), sizeof(Elf64_Dyn) * entries.size())) {
        return false;
    }
    std::uint64_t tableAddress = 0;
    std::uint64_t tableSize = 0;
    std::vector<std::uint64_t> needed;
    // The string table's tags may come after the DT_NEEDED ones, so the name offsets are only
    // collected here and turned into text once the loop is done.
    for (const Elf64_Dyn& d : entries) {
        if (d.d_tag == DT_NULL) {
            break;
        }
        if (d.d_tag == DT_STRTAB) {
            tableAddress = d.d_un.d_ptr;
        } else if (d.d_tag == DT_STRSZ) {
            tableSize = d.d_un.d_val;
        } else if (d.d_tag == DT_NEEDED) {
            needed.push_back(d.d_un.d_val);
        }
    }
    if (needed.empty()) {
        return true;
    }
    std::uint64_t tableOffset = 0;
    std::string table;
    // DT_STRTAB holds a virtual address, which must be mapped to a file offset first. Without a
    // DT_STRSZ the table is empty and the first name lookup fails.
    if (!FileOffsetOf(headers, tableAddress, tableOffset) ||
        !file.ReadString(tableOffset, tableSize, table)) {
        return false;
    }
    for (const std::uint64_t at : needed) {
        std::string name;
        if (!StringAt(table, at, name)) {
            names.clear();
            return false;
        }
        names.push_back(name);
    }
    return true;
}

// The first section with the wanted name decides the result; later ones of the same name are not
// looked at.
bool ReadModuleSection(const std::string& path, const std::string& sectionName,
                       std::size_t maxBytes, std::string& bytes) {
    bytes.clear();
    ElfFile file(path);
    std::vector<Elf64_Shdr> sections;
    std::uint32_t namesIndex = 0;
    if (!file.Valid() || !ReadSectionHeaders(file, sections, namesIndex)) {
        return false;
    }
    const Elf64_Shdr& namesSection = sections[namesIndex];
    std::string names;
    if (namesSection.sh_type != SHT_STRTAB ||
        !file.ReadString(namesSection.sh_offset, namesSection.sh_size, names)) {
        return false;
    }
    for (const Elf64_Shdr& s : sections) {
        std::string name;
        // A section whose own name is unreadable is passed over and does not end the search.
        if (!StringAt(names, s.sh_name, name) || name != sectionName) {
            continue;
        }
        // A SHT_NOBITS section such as .bss states a size but occupies no bytes in the file.
        if (s.sh_type == SHT_NOBITS || s.sh_size > maxBytes) {
            return false;
        }
        // ReadString's own cap holds here too, however large maxBytes is.
        return file.ReadString(s.sh_offset, s.sh_size, bytes);
    }
    return false;
}

} // namespace TAVRO::Platform
