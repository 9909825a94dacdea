#pragma once

// A fresh directory for one test under the system's temporary directory, removed with all its
// content when the test ends.

#include <TAVRO/PLATFORM/Guid.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace TAVRO::Test {

class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string name = "tavro-test-" + Platform::GuidToString(Platform::NewGuid()).substr(1, 8);
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directory(path_);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    std::string Path() const { return path_.string(); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

} // namespace TAVRO::Test
