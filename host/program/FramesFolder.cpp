#include "host/program/FramesFolder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace TAVRO::Host {
namespace {

// True for the names FramePath gives: "frame-", five digits, ".png".
bool IsFrameName(const std::string& name) {
    constexpr std::size_t kDigits = 5;
    if (name.size() != 6 + kDigits + 4 || name.compare(0, 6, "frame-") != 0 ||
        name.compare(6 + kDigits, 4, ".png") != 0) {
        return false;
    }
    return std::all_of(name.begin() + 6, name.begin() + 6 + kDigits,
                       [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::string FramePath(const std::string& directory, std::size_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05zu.png", index);
    return (std::filesystem::path(directory) / name).string();
}

// A reused frames folder would otherwise keep the extra frames of an earlier, longer flythrough.
// Only regular files of the host's own naming are removed.
bool RemoveEarlierFrames(const std::string& directory, std::string& error) {
    std::error_code failure;
    std::vector<std::filesystem::path> earlier;
    // Stepped with error codes: a folder that fails while being read is a failure, not a throw.
    for (std::filesystem::directory_iterator entry(directory, failure), end;
         !failure && entry != end; entry.increment(failure)) {
        std::error_code notRegular;
        if (entry->is_regular_file(notRegular) && IsFrameName(entry->path().filename().string())) {
            earlier.push_back(entry->path());
        }
    }
    for (const std::filesystem::path& path : earlier) {
        if (!failure) {
            std::filesystem::remove(path, failure);
        }
    }
    if (failure) {
        error = "the earlier frames in " + directory + " could not be removed (" +
                failure.message() + ")";
        return false;
    }
    return true;
}

} // namespace TAVRO::Host
