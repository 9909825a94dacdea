#pragma once

#include <TAVRO/PLATFORM/FileReplacement.h>

#include <OGRE/OgreImage.h>

#include <string>

namespace TAVRO::Host {

// Writes `picture` as a PNG file at `path`. The file appears whole or not at all: the bytes go to
// a new file beside it that replaces `path` only once completely written (an existing file at
// `path` is left as it was when writing fails). False, with the reason in `error`, when the
// picture cannot be encoded or the file cannot be written. A symbolic link at `path` is followed,
// or with FinalLink::Refuse refused (see Platform::FileReplacement).
bool WritePngFile(const Ogre::Image& picture, const std::string& path, std::string& error,
                  Platform::FinalLink link = Platform::FinalLink::Follow);

} // namespace TAVRO::Host
