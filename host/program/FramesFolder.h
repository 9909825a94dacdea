#pragma once

#include <cstddef>
#include <string>

namespace TAVRO::Host {

// The path of frame `index` of a flythrough in `directory`: "frame-00012.png".
std::string FramePath(const std::string& directory, std::size_t index);

// Removes the frames an earlier flythrough left in `directory`: only regular files of the
// host's own frame naming go. False, with the reason in `error`, when the folder cannot be read
// or a frame cannot be removed.
bool RemoveEarlierFrames(const std::string& directory, std::string& error);

} // namespace TAVRO::Host
