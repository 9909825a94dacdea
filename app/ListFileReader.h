#pragma once

#include <TAVRO/PLATFORM/Files.h>

#include <string>

namespace TAVRO::APP {

// Reads the module names of a "TAVRO.APP" list file: one name a line, each line trimmed of
// leading and trailing white space; empty lines and lines starting with "//" are skipped. A "//"
// further into a line is part of the name.
class ListFileReader {
public:
    // False when the file cannot be opened for reading.
    bool Open(const std::string& path);

    // The next module name. False at the end of the file.
    bool NextModuleName(std::string& name);

    // Trims a raw line; true when it names a module (not empty, not a comment).
    static bool ModuleNameOfLine(const std::string& line, std::string& name);

private:
    Platform::LineReader reader_;
};

} // namespace TAVRO::APP
