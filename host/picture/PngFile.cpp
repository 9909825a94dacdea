/*
 * Encodes a picture as PNG in memory and puts the bytes in place through a FileReplacement.
 * Encoding comes first, so a picture that cannot be encoded never touches the file system. After
 * that one status runs through Begin, WriteAt and Commit: each step runs only if the one before
 * succeeded.
 */
#include "host/picture/PngFile.h"

#include <TAVRO/PLATFORM/FileReplacement.h>

#include <OGRE/OgreDataStream.h>

#include <exception>
#include <vector>

namespace TAVRO::Host {
namespace {

// Another writer of the same picture gets this long to finish before this one gives up.
constexpr int kLockWaitMilliseconds = 5000;

bool EncodePng(const Ogre::Image& picture, std::vector<unsigned char>& bytes, std::string& error) {
    try {
        Ogre::Image copy(picture);
        Ogre::DataStreamPtr encoded = copy.encode("png");
        bytes.resize(encoded->size());
        // A short read would leave zero bytes at the end of the buffer, so it counts as a failure.
        if (encoded->read(bytes.data(), bytes.size()) != bytes.size()) {
            error = "the PNG encoder gave fewer bytes than it announced";
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        error = std::string("the picture cannot be encoded as PNG: ") + e.what();
        return false;
    }
}

} // namespace

bool WritePngFile(const Ogre::Image& picture, const std::string& path, std::string& error,
                  Platform::FinalLink link) {
    std::vector<unsigned char> bytes;
    if (!EncodePng(picture, bytes, error)) {
        return false;
    }
    Platform::FileReplacement replacement(path, link);
    Platform::FileStatus status = replacement.Begin(kLockWaitMilliseconds);
    if (status.ok && !replacement.NewFile().WriteAt(0, bytes.data(), bytes.size())) {
        status = {false, "cannot write the picture " + path};
    }
    if (status.ok) {
        status = replacement.Commit();
    }
    // Covers a failure at any step, so the caller gets the first problem met and the replacement
    // is given up.
    if (!status.ok) {
        replacement.Abandon();
        error = status.problem;
        return false;
    }
    return true;
}

} // namespace TAVRO::Host
