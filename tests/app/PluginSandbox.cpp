/*
 * Builds a test's plug-in folder on disk and reads back the event log; every relative name goes
 * through Path, and setup failures throw, whereas a missing log counts as empty.
 */
#include "app/PluginSandbox.h"

#include "support/WholeFile.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace TAVRO::Test {

namespace fs = std::filesystem;

// "good" gives "/test_plugin_good.so" after the build's plug-in directory; existence is not
// checked here, so an unknown behaviour surfaces as copy_file throwing in AddPlugin.
std::string TestPluginFile(const std::string& behaviour) {
    return std::string(TAVRO_TEST_PLUGIN_DIR) + "/test_plugin_" + behaviour + ".so";
}

std::string PluginSandbox::Path(const std::string& relative) const {
    return dir_.File(relative);
}

void PluginSandbox::AddPlugin(const std::string& behaviour, const std::string& relative) const {
    const fs::path target = Path(relative);
    fs::create_directories(target.parent_path());
    // Without overwrite_existing, a second plug-in under the same name would throw instead of
    // replacing the first.
    fs::copy_file(TestPluginFile(behaviour), target, fs::copy_options::overwrite_existing);
}

void PluginSandbox::WriteFile(const std::string& relative, const std::string& text) const {
    const fs::path target = Path(relative);
    fs::create_directories(target.parent_path());
    if (!WriteWholeFileText(target.string(), text)) {
        throw std::runtime_error("cannot write " + target.string());
    }
}

std::vector<std::string> PluginSandbox::Calls(const std::string& relativeFolder) const {
    std::ifstream in(relativeFolder.empty() ? Path("calls.log")
                                            : Path(relativeFolder + "/calls.log"));
    std::vector<std::string> lines;
    // A log that could not be opened fails the first getline, giving an empty list.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

void PluginSandbox::ClearCalls(const std::string& relativeFolder) const {
    // The error_code overload keeps remove from throwing on failure.
    std::error_code ignored;
    fs::remove(relativeFolder.empty() ? Path("calls.log") : Path(relativeFolder + "/calls.log"),
               ignored);
}

} // namespace TAVRO::Test
