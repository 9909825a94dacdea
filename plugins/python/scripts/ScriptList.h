#pragma once

#include <string>
#include <vector>

namespace TAVRO::Python {

// The list of Python plug-ins beside the bridge module: "TAVRO.PY", one script path per line,
// relative to the list's folder. Blank lines and lines starting with "//" or "#" are skipped; a
// script listed twice is loaded once.
inline constexpr const char* kScriptListName = "TAVRO.PY";

struct ScriptLine {
    int line = 0;          // 1-based line of the list
    std::string name;      // the line, trimmed
    std::string path;      // the script's full path
    bool repeated = false; // the same path was listed on an earlier line
};

// Reads `directory`/TAVRO.PY. False, `lines` empty, when the list cannot be read; a folder
// without the file gives true and no lines (`present` false).
bool ReadScriptList(const std::string& directory, std::vector<ScriptLine>& lines, bool& present);

} // namespace TAVRO::Python
