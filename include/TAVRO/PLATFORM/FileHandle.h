#pragma once

#include <TAVRO/PLATFORM/Export.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace TAVRO::Platform {

// How a FileHandle may use its file.
enum class FileAccess { Read, Write, ReadWrite };

// A stretch of a file: `size` bytes from position `offset`.
struct FileRange {
    uint64_t offset = 0;
    uint64_t size = 0;
};

// An open regular file read and written at explicit positions (no shared file offset), as the
// buffered data files of the tools library need it. The descriptor is not inherited by child
// programs.
class TAVRO_PLATFORM_API FileHandle {
public:
    FileHandle() = default;
    ~FileHandle(); // closes the file
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // Opens `path`. `create` makes the file when it is missing (mode 0666 less the umask);
    // `truncate` empties it. False when the file cannot be opened, is not a regular file, or
    // this handle is already open. A pipe or device at `path` is refused without waiting for its
    // other end.
    bool Open(const std::string& path, FileAccess access, bool create, bool truncate);
    // Opens this handle on the file that `other` has open, with `other`'s access; each handle
    // then closes its own. False when this handle is open already or `other` is not.
    bool OpenDuplicate(const FileHandle& other);
    // Closes the file. False when the system reported an error while closing (or none was open).
    bool Close();
    bool IsOpen() const { return fd_ >= 0; }

    // The current size of the file in bytes. False when it cannot be read.
    bool Size(uint64_t& size) const;
    // Reads up to `size` bytes at `position` into `data`; `got` is the number read, smaller than
    // `size` only at the end of the file. False on a read error.
    bool ReadAt(uint64_t position, void* data, size_t size, size_t& got) const;
    // Writes all `size` bytes at `position`, growing the file as needed. False when not every
    // byte could be written (disk full, no right, not open for writing).
    bool WriteAt(uint64_t position, const void* data, size_t size);
    // Cuts or extends the file to `size` bytes. False on failure.
    bool Truncate(uint64_t size);
    // Copies `size` bytes of `source` from `from` into this file at `to`, growing it as needed:
    // inside the kernel (copy_file_range) where the two files allow it and both offsets lie
    // alike within a page, else through a buffer.
    // False when not every byte could be copied (the source ends early, a read or write
    // failed); bytes already copied stay. `source` must be another open file than this one.
    bool CopyRangeFrom(const FileHandle& source, uint64_t from, uint64_t to, uint64_t size);
    // Copies the `count` ranges of `source` in `ranges` into this file one after another, the
    // first at `to`, as CopyRangeFrom copies one. The ranges that do not go inside the kernel
    // are gathered in one buffer and written a megabyte at a time, so many short ranges cost
    // few writes. False as for CopyRangeFrom, or when the ranges end past 2^64.
    bool CopyRangesFrom(const FileHandle& source, const FileRange* ranges, size_t count,
                        uint64_t to);

    // The operating system's code for why the last failed operation of this handle failed
    // (SystemErrorText names it); 0 when none failed since the last Open. Kept after Close.
    int LastError() const { return lastError_; }
    // Records `code` as the last error: for a refusal decided above the system (a file that
    // would grow past what its format can address, say), so that it is reported like the rest.
    void NoteError(int code) { lastError_ = code; }

private:
    friend class FileReplacement;

    bool Failed();

    int fd_ = -1;
    int lastError_ = 0;
};

} // namespace TAVRO::Platform
