#include "host/reference/PathNormalisation.h"

#include <vector>

namespace TAVRO::Host {
namespace {

// Splits on '/' and applies "." and ".." to the parts gathered so far. A ".." that would climb
// above the start is kept only for a relative path, where it cannot be resolved by text.
void AddParts(const std::string& path, bool absolute, std::vector<std::string>& parts) {
    std::string::size_type start = 0;
    while (start <= path.size()) {
        std::string::size_type end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == ".") {
            // Repeated separators and "." add nothing.
        } else if (part == "..") {
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!absolute) {
                parts.push_back(part);
            }
        } else {
            parts.push_back(part);
        }
        start = end + 1;
    }
}

} // namespace

std::string NormalisePathLexically(const std::string& path, const std::string& baseDirectory) {
    const bool pathAbsolute = !path.empty() && path[0] == '/';
    const bool absolute = pathAbsolute || (!baseDirectory.empty() && baseDirectory[0] == '/');
    std::vector<std::string> parts;
    if (!pathAbsolute) {
        AddParts(baseDirectory, absolute, parts);
    }
    AddParts(path, absolute, parts);

    std::string normal = absolute ? "/" : "";
    for (std::vector<std::string>::size_type i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            normal += '/';
        }
        normal += parts[i];
    }
    if (normal.empty()) {
        normal = ".";
    }
    return normal;
}

} // namespace TAVRO::Host
