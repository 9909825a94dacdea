/*
 * Turns the list file in a folder into script entries in file order, using the normalised path to
 * flag repeats, which stay in the result.
 */
#include "scripts/ScriptList.h"

#include <filesystem>
#include <fstream>
#include <set>

namespace TAVRO::Python {
namespace {

std::string Trimmed(const std::string& text) {
    const std::string::size_type first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

bool ReadScriptList(const std::string& directory, std::vector<ScriptLine>& lines, bool& present) {
    namespace fs = std::filesystem;
    lines.clear();
    const fs::path list = fs::path(directory) / kScriptListName;
    std::error_code error;
    present = fs::exists(list, error);
    if (!present) {
        // A missing file leaves `error` clear and counts as success; a failed lookup sets it.
        return !error;
    }
    std::ifstream in(list);
    if (!in) {
        return false;
    }
    std::set<std::string> seen;
    std::string text;
    // Skipped lines advance the counter too: after one blank line, the first script is number 2.
    for (int number = 1; std::getline(in, text); ++number) {
        const std::string name = Trimmed(text);
        if (name.empty() || name.rfind("//", 0) == 0 || name[0] == '#') {
            continue;
        }
        ScriptLine line;
        line.line = number;
        line.name = name;
        // Normalising makes "a/../b.py" and "b.py" the same path, so the second is flagged.
        line.path = (fs::path(directory) / name).lexically_normal().string();
        line.repeated = !seen.insert(line.path).second;
        lines.push_back(line);
    }
    return !in.bad();
}

} // namespace TAVRO::Python
