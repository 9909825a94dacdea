#pragma once

#include <OgreImage.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace TAVRO::Host {

// The free bytes an unprivileged writer has in the file system of `folder`; false when the
// system cannot tell.
bool FreeSpaceOf(const std::string& folder, std::uint64_t& bytes);
using FreeSpaceQuery = std::function<bool(const std::string& folder, std::uint64_t& bytes)>;

// The most bytes the PNG file of an RGBA picture of `width` x `height` can take: its pixels
// uncompressed with a filter byte per row, and the file's own structure.
std::uint64_t LargestPngBytes(unsigned width, unsigned height);

// The files of a flythrough (or any numbered run of pictures) in one folder: "frame-00000.png",
// "frame-00001.png", ... and "contact-sheet.png". Each is written as a picture is (a new file
// beside it, renamed into place when whole), but a symbolic link at one of these names is never
// written through: the folder may be shared, and a planted link must not send a frame elsewhere.
class FrameFolder {
public:
    static constexpr const char* kSheetName = "contact-sheet.png";
    // Frame numbers have five digits.
    static constexpr std::size_t kMaxFrames = 100000;

    explicit FrameFolder(std::string directory) : directory_(std::move(directory)) {}

    const std::string& Directory() const { return directory_; }
    static std::string FrameName(std::size_t index);
    // True for the names FrameName gives: "frame-", five digits, ".png".
    static bool IsFrameName(const std::string& name);
    // A frame's name or the sheet's: the names the folder's writer owns.
    static bool IsOwnName(const std::string& name);
    // The name of the new file a writer of one of those names makes beside it until the file is
    // whole (".frame-00012.png.a1B2c3"): left behind only by a writer that was killed.
    static bool IsUnfinishedName(const std::string& name);
    std::string FramePath(std::size_t index) const;
    std::string SheetPath() const;

    // To be asked before the first frame, so that a run of `count` frames does not stop half way:
    // every frame name and the sheet's is free or a regular file (not a folder, a symbolic link
    // or another kind of file), the folder takes new files, and its file system has room for
    // `bytesNeeded` once the earlier frames (RemoveEarlierFrames) are gone. False with the reason
    // in `error`.
    bool CheckBeforeFirstFrame(std::size_t count, std::uint64_t bytesNeeded, std::string& error,
                               const FreeSpaceQuery& freeSpace = FreeSpaceOf) const;

    // Removes the regular files with frame names, so that a reused folder does not keep the extra
    // frames of an earlier, longer run, and the unfinished new files of a writer that was killed.
    bool RemoveEarlierFrames(std::string& error) const;

    bool WriteFrame(std::size_t index, const Ogre::Image& frame, std::string& error) const;
    bool WriteSheet(const Ogre::Image& sheet, std::string& error) const;

private:
    std::string directory_;
};

} // namespace TAVRO::Host
