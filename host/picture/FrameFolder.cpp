/*
 * Names, checks, clears and writes the numbered picture files of one folder. A run first calls
 * CheckBeforeFirstFrame, then RemoveEarlierFrames, then WriteFrame for its frames and WriteSheet.
 * The order matters because the check already counts the space of the earlier frames as free. The
 * object holds only the folder's path, so each call looks at the file system afresh.
 */
#include "host/picture/FrameFolder.h"

#include "host/picture/PngFile.h"

#include <TAVRO/PLATFORM/FileReplacement.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include <sys/statvfs.h>

namespace TAVRO::Host {
namespace {

// Rounds up, so a single byte shows as 1 MiB and not as 0.
std::string MiB(std::uint64_t bytes) {
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB";
}

// The bytes of the regular files of frame names in `directory`: what RemoveEarlierFrames frees.
std::uint64_t EarlierFrameBytes(const std::string& directory) {
    std::uint64_t bytes = 0;
    std::error_code failure;
    for (std::filesystem::directory_iterator entry(directory, failure), end;
         !failure && entry != end; entry.increment(failure)) {
        std::error_code ignored;
        // is_regular_file follows links, so links are ruled out first; their targets' bytes would
        // not come free.
        if (entry->is_symlink(ignored) || !entry->is_regular_file(ignored) ||
            !FrameFolder::IsFrameName(entry->path().filename().string())) {
            continue;
        }
        const std::uintmax_t size = entry->file_size(ignored);
        // A file whose size cannot be read counts as nothing, which makes the space check
        // stricter, not looser.
        if (!ignored) {
            bytes += size;
        }
    }
    return bytes;
}

// Why the name at `path` cannot take a frame, or "".
std::string NameProblem(const std::string& path) {
    std::error_code failure;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, failure);
    // Tested before the error code, because a missing file may set that too and a free name is no
    // problem.
    if (status.type() == std::filesystem::file_type::not_found) {
        return "";
    }
    if (failure) {
        return "cannot look at " + path + " (" + failure.message() + ")";
    }
    switch (status.type()) {
    case std::filesystem::file_type::regular:
        return "";
    case std::filesystem::file_type::symlink:
        return path + " is a symbolic link, which is not written through";
    case std::filesystem::file_type::directory:
        return path + " is a folder";
    default:
        return path + " is not a regular file";
    }
}

} // namespace

bool FreeSpaceOf(const std::string& folder, std::uint64_t& bytes) {
    struct statvfs info {};
    if (statvfs(folder.c_str(), &info) != 0) {
        return false;
    }
    // f_bavail leaves out the blocks kept for privileged users and counts in units of f_frsize,
    // not f_bsize. Widening first keeps the product in 64 bits.
    bytes = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
    return true;
}

// A 1920 x 1080 picture has 1080 * 7681 = 8295480 raw bytes; 126 * 5 for stored blocks, 1012 * 12
// for chunks and 4096 bring the bound to 8312350.
std::uint64_t LargestPngBytes(unsigned width, unsigned height) {
    const std::uint64_t raw = std::uint64_t(height) * (std::uint64_t(width) * 4 + 1);
    // Deflate's stored blocks add 5 bytes in 65535; chunks, header and end take the rest.
    return raw + raw / 65535 * 5 + raw / 8192 * 12 + 4096;
}

std::string FrameFolder::FrameName(std::size_t index) {
    char name[32];
    // The width of five pads but does not cut: index 100000 would give six digits, a name
    // IsFrameName refuses. That is why kMaxFrames ends the run at index 99999.
    std::snprintf(name, sizeof name, "frame-%05zu.png", index);
    return name;
}

bool FrameFolder::IsFrameName(const std::string& name) {
    constexpr std::size_t kDigits = 5;
    // The length must be exactly 15, and testing it first keeps the positions below inside the
    // string.
    if (name.size() != 6 + kDigits + 4 || name.compare(0, 6, "frame-") != 0 ||
        name.compare(6 + kDigits, 4, ".png") != 0) {
        return false;
    }
    return std::all_of(name.begin() + 6, name.begin() + 6 + kDigits,
                       [](char c) { return c >= '0' && c <= '9'; });
}

bool FrameFolder::IsUnfinishedName(const std::string& name) {
    // The new file a writer makes beside a name: "." + name + "." + six characters.
    constexpr std::size_t kUnique = 6;
    // The shortest length let through is 8, so neither the index nor the length of the substring
    // below can wrap. For ".frame-00012.png.a1B2c3", 23 characters, the substring takes 23 - 8 =
    // 15 from position 1: "frame-00012.png".
    if (name.size() < 2 + kUnique || name[0] != '.' || name[name.size() - kUnique - 1] != '.') {
        return false;
    }
    return IsOwnName(name.substr(1, name.size() - kUnique - 2));
}

bool FrameFolder::IsOwnName(const std::string& name) {
    return name == kSheetName || IsFrameName(name);
}

std::string FrameFolder::FramePath(std::size_t index) const {
    return (std::filesystem::path(directory_) / FrameName(index)).string();
}

std::string FrameFolder::SheetPath() const {
    return (std::filesystem::path(directory_) / kSheetName).string();
}

bool FrameFolder::CheckBeforeFirstFrame(std::size_t count, std::uint64_t bytesNeeded,
                                        std::string& error, const FreeSpaceQuery& freeSpace) const {
    if (count > kMaxFrames) {
        error = std::to_string(count) + " frames are more than " + std::to_string(kMaxFrames);
        return false;
    }
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < count; ++i) {
        paths.push_back(FramePath(i));
    }
    paths.push_back(SheetPath());
    for (const std::string& path : paths) {
        error = NameProblem(path);
        if (!error.empty()) {
            return false;
        }
    }
    // One name stands for all here, since every file of the run goes into the same folder.
    const Platform::FileStatus status = Platform::CheckReplaceable(FramePath(0));
    if (!status.ok) {
        error = status.problem;
        return false;
    }
    std::uint64_t available = 0;
    // The space check is skipped when there is no query or the system cannot tell, so not knowing
    // does not stop a run.
    if (freeSpace && freeSpace(directory_, available)) {
        available += EarlierFrameBytes(directory_);
        if (available < bytesNeeded) {
            error = "the frames need up to " + MiB(bytesNeeded) + " and the file system of " +
                    directory_ + " has " + MiB(available) + " free";
            return false;
        }
    }
    return true;
}

bool FrameFolder::RemoveEarlierFrames(std::string& error) const {
    std::error_code failure;
    std::vector<std::filesystem::path> earlier;
    // Stepped with error codes: a folder that fails while being read is a failure, not a throw.
    for (std::filesystem::directory_iterator entry(directory_, failure), end;
         !failure && entry != end; entry.increment(failure)) {
        std::error_code notRegular;
        const std::string name = entry->path().filename().string();
        // An earlier contact sheet stays, as only frame names and unfinished files match; the
        // unfinished file of a sheet does go.
        if (!entry->is_symlink(notRegular) && entry->is_regular_file(notRegular) &&
            (IsFrameName(name) || IsUnfinishedName(name))) {
            earlier.push_back(entry->path());
        }
    }
    // Removal starts only after the listing has ended, so the folder does not change under the
    // iterator. If the listing failed, nothing is removed, and the first file that cannot be
    // removed ends the work with its error kept.
    for (const std::filesystem::path& path : earlier) {
        if (!failure) {
            std::filesystem::remove(path, failure);
        }
    }
    if (failure) {
        error = "the earlier frames in " + directory_ + " could not be removed (" +
                failure.message() + ")";
        return false;
    }
    return true;
}

bool FrameFolder::WriteFrame(std::size_t index, const Ogre::Image& frame,
                             std::string& error) const {
    // Links are refused again at the write itself, because a name can change after
    // CheckBeforeFirstFrame has looked at it.
    return WritePngFile(frame, FramePath(index), error, Platform::FinalLink::Refuse);
}

bool FrameFolder::WriteSheet(const Ogre::Image& sheet, std::string& error) const {
    return WritePngFile(sheet, SheetPath(), error, Platform::FinalLink::Refuse);
}

} // namespace TAVRO::Host
