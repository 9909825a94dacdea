/*
 * Turns a model's texture reference into a path in the model's folder by string work alone:
 * whether the file exists, or where links in it lead, is not looked at here.
 */
#include "host/models/ModelImportSteps.h"

#include <algorithm>
#include <filesystem>

namespace TAVRO::Host::Models {

std::string AsciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::string TexturePathInFolder(const std::string& folder, const std::string& reference) {
    if (reference.empty()) {
        return std::string();
    }
    std::string portable = reference;
    // Backslashes become slashes first, so the path splits the same way for both:
    // "..\tex\wood.png" starts with ".." and ends as folder/wood.png, while "maps/../wood.png"
    // normalizes to wood.png.
    std::replace(portable.begin(), portable.end(), '\\', '/');
    const std::filesystem::path given = std::filesystem::path(portable).lexically_normal();
    // "C:/..." names a drive of the machine the model was made on.
    const bool drive = portable.size() > 1 && portable[1] == ':';
    const bool inside = !drive && given.is_relative() && !given.empty() && *given.begin() != "..";
    const std::filesystem::path inFolder =
        std::filesystem::path(folder) / (inside ? given : given.filename());
    const std::filesystem::path name = inFolder.filename();
    if (name.empty() || name == "." || name == "..") {
        return std::string();
    }
    return inFolder.string();
}

} // namespace TAVRO::Host::Models
