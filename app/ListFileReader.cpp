#include "app/ListFileReader.h"

#include <climits>

namespace TAVRO::APP {
namespace {

bool IsListSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

bool ListFileReader::Open(const std::string& path) {
    lineNumber_ = 0;
    names_ = 0;
    overLong_.clear();
    reader_.SetByteLimit(kMaxListBytes);
    return reader_.Open(path);
}

bool ListFileReader::Next(ListedName& listed) {
    std::string line;
    bool tooLong = false;
    while (reader_.ReadLine(line, kMaxLineBytes, tooLong)) {
        ++lineNumber_;
        // A long comment is still a comment: its start is enough to tell.
        std::string name;
        if (!ModuleNameOfLine(line, name)) {
            continue;
        }
        if (names_ == kMaxListedNames) {
            firstNotRead_ = lineNumber_;
            overLong_ = "it names more than " + std::to_string(kMaxListedNames) +
                        " modules; line " + std::to_string(lineNumber_) +
                        " and the rest are not read";
            return false;
        }
        ++names_;
        listed.line = lineNumber_;
        listed.tooLong = tooLong || name.size() >= PATH_MAX;
        listed.name = listed.tooLong ? std::string() : name;
        return true;
    }
    if (reader_.ByteLimitReached()) {
        firstNotRead_ = lineNumber_ + 1;
        overLong_ = "it is longer than " + std::to_string(kMaxListBytes >> 20) + " MiB; line " +
                    std::to_string(lineNumber_ + 1) + " and the rest are not read";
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
