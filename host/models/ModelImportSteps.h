#pragma once

// Names and paths shared by the host's side of a model load and the model reader.

#include <string>

namespace TAVRO::Host::Models {

// The image file named `reference` by a model in `folder`: a relative reference inside the
// folder (or below it) as it stands, anything else by its file name in the folder. Empty for an
// empty reference.
std::string TexturePathInFolder(const std::string& folder, const std::string& reference);

// `text` in lower case (ASCII letters only).
std::string AsciiLower(std::string text);

} // namespace TAVRO::Host::Models
