#pragma once

#include <string>
#include <vector>

namespace TAVRO::Host {

// What a plug-in module's file says about the plug-in (the section the helper's definition
// macro writes), read without loading the module.
struct InspectedPlugin {
    std::string file;     // the file's name in the directory
    bool hasInfo = false; // the file holds the plug-in information section
    std::string name;
    std::string version;
    std::string description;
    std::string services; // the table's interface names it needs, separated by blanks
};

// Every regular file named "*.so" in `directory`, by name, with what its information section
// says. False when the directory cannot be read.
bool InspectPluginDirectory(const std::string& directory, std::vector<InspectedPlugin>& plugins);

// Reads the section's text into `plugin`; false when it is not in the section's form.
bool ParsePluginInfo(const std::string& section, InspectedPlugin& plugin);

} // namespace TAVRO::Host
