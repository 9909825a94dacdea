/*
 * Makes a uniquely named directory, lists its entries and removes it with the object. The
 * constructor sets the path once, and listing and removal both work from it.
 */
#include "support/ScratchDirectory.h"

#include <TAVRO/PLATFORM/Guid.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace TAVRO::Test {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() {
    const fs::path base = fs::temp_directory_path();
    // create_directory answers false for a name that is taken: try another one.
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const fs::path candidate =
            base / ("tavro-test-" + Platform::GuidToString(Platform::NewGuid()).substr(1, 8));
        if (fs::create_directory(candidate)) {
            // A non-empty path_ marks success and ends the loop.
            path_ = candidate.string();
        }
    }
    if (path_.empty()) {
        throw std::runtime_error("no scratch directory could be made in " + base.string());
    }
}

ScratchDirectory::~ScratchDirectory() {
    // With an error code remove_all reports failure instead of throwing, which must not happen in
    // a destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::vector<std::string> ScratchDirectory::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order, so sorting lets tests compare exact lists.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace TAVRO::Test
