/*
 * Pulls raw lines until one names a module; trimming and filtering sit in a static function that
 * needs no open file.
 */
#include "app/ListFileReader.h"

namespace TAVRO::APP {
namespace {

bool IsListSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

bool ListFileReader::Open(const std::string& path) {
    return reader_.Open(path);
}

bool ListFileReader::NextModuleName(std::string& name) {
    std::string line;
    while (reader_.ReadLine(line)) {
        if (ModuleNameOfLine(line, name)) {
            return true;
        }
    }
    return false;
}

bool ListFileReader::ModuleNameOfLine(const std::string& line, std::string& name) {
    std::string::size_type first = 0;
    std::string::size_type last = line.size();
    while (first < last && IsListSpace(line[first])) {
        ++first;
    }
    while (last > first && IsListSpace(line[last - 1])) {
        --last;
    }
    // Tested after trimming, so an indented "//" line is skipped too. For "  a.so " first is 2 and
    // last is 6, giving "a.so"; on false, name keeps its old value.
    if (first == last || line.compare(first, 2, "//") == 0) {
        return false;
    }
    name.assign(line, first, last - first);
    return true;
}

} // namespace TAVRO::APP
