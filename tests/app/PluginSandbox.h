#pragma once

#include "support/ScratchDirectory.h"

#include <string>
#include <vector>

namespace TAVRO::Test {

// A temporary plug-in directory for one test: copies of the built test plug-ins under chosen
// names, list files, and the "calls.log" the test plug-ins append their events to. Removed with
// everything in it when the sandbox ends.
class PluginSandbox {
public:
    // The sandbox directory, without a trailing separator.
    const std::string& Dir() const { return dir_.Path(); }
    // Dir() + "/" + relative.
    std::string Path(const std::string& relative) const;

    // Copies the test plug-in of `behaviour` (e.g. "good", "refuses_init") to `relative`.
    void AddPlugin(const std::string& behaviour, const std::string& relative) const;
    // Writes `text` to the file `relative` (folders made as needed).
    void WriteFile(const std::string& relative, const std::string& text) const;

    // The lines of "calls.log" in the folder `relativeFolder` ("" = the sandbox itself), each
    // "<plug-in file stem> <event>", or none when no plug-in wrote there yet.
    std::vector<std::string> Calls(const std::string& relativeFolder = "") const;
    void ClearCalls(const std::string& relativeFolder = "") const;

private:
    ScratchDirectory dir_;
};

// The path of the built test plug-in of `behaviour`.
std::string TestPluginFile(const std::string& behaviour);

} // namespace TAVRO::Test
