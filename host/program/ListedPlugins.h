#pragma once

#include <string>
#include <vector>

namespace TAVRO::Host {

// One module named in a "TAVRO.APP" list and what became of it.
struct ListedPlugin {
    std::string name; // the line of the list
    std::string path; // the module path the loader tried
    bool loaded = false;
    std::string problem; // why it is not loaded, in plain words; empty when loaded
};

// Reads the module names of the list file `listPath` by the loader's rules (lines trimmed, empty
// lines and lines starting with "//" skipped) and gives each its module path
// `moduleDirectory + "/" + name`. False when the list file cannot be opened.
bool ReadPluginList(const std::string& listPath, const std::string& moduleDirectory,
                    std::vector<ListedPlugin>& plugins);

// Marks each listed module loaded, or not loaded with the reason, from the texts the loader
// reported (message boxes and debug texts, as HostConsole keeps them): the loader names the
// module path in every failure it reports.
void ClassifyLoadOutcomes(const std::vector<std::string>& reports,
                          std::vector<ListedPlugin>& plugins);

} // namespace TAVRO::Host
