#pragma once

#include <string>

namespace TAVRO::Python {

// What a Python plug-in says about itself in its module-level `plugin_info` dictionary, read
// with Python's ast module from the source text: the script is never imported or run.
//
//     plugin_info = {"name": "hello", "version": "1.0", "description": "Says hello",
//                    "services": ["ITools"]}
struct ScriptMetadata {
    bool hasInfo = false; // the script assigns a literal dictionary to plugin_info
    std::string name;
    std::string version;
    std::string description;
    std::string services; // interface names, separated by blanks
    std::string error;    // why the file could not be read or parsed, or ""
};

// Reads the metadata of the script at `path`. Needs the interpreter running and the GIL held.
// False, with `error` set, when the file cannot be read or is not valid Python.
bool ReadScriptMetadata(const std::string& path, ScriptMetadata& metadata);

// ReadScriptMetadata for a process that may have no interpreter: starts one for the call when
// there is none, and finishes it again.
bool InspectScriptMetadata(const std::string& path, ScriptMetadata& metadata);

} // namespace TAVRO::Python
