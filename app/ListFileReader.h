#pragma once

#include <TAVRO/PLATFORM/Files.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace TAVRO::APP {

// One line of a list file that names a module.
struct ListedName {
    int line = 0;         // 1-based line number in the file
    std::string name;     // the line, trimmed; empty when the line is too long
    bool tooLong = false; // longer than a path can be: not read whole, names no file
};

// Reads the module names of a "TAVRO.APP" list file: one name a line, each line trimmed of
// leading and trailing white space; empty lines and lines starting with "//" are skipped. A "//"
// further into a line is part of the name. A line longer than kMaxLineBytes, or a name longer
// than a path can be, is given as too long without being kept whole. A list is read up to
// kMaxListBytes and kMaxListedNames: what follows is not read, and OverLong says why.
class ListFileReader {
public:
    static constexpr std::size_t kMaxLineBytes = 64 * 1024;
    static constexpr std::uint64_t kMaxListBytes = 16u << 20;
    static constexpr int kMaxListedNames = 10000;

    // False when the file cannot be opened for reading.
    bool Open(const std::string& path);

    // The next line that names a module. False at the end of the file.
    bool Next(ListedName& listed);

    // Trims a raw line; true when it names a module (not empty, not a comment).
    static bool ModuleNameOfLine(const std::string& line, std::string& name);

    // Once Next gave false: why the list was not read to its end ("" when it was).
    const std::string& OverLong() const { return overLong_; }
    // With OverLong: the first line that was not read.
    int FirstLineNotRead() const { return firstNotRead_; }

private:
    Platform::LineReader reader_;
    int lineNumber_ = 0;
    int names_ = 0;
    int firstNotRead_ = 0;
    std::string overLong_;
};

} // namespace TAVRO::APP
