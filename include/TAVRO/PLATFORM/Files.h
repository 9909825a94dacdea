#pragma once

#include <TAVRO/PLATFORM/Export.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace TAVRO::Platform {

// True when `path` names an existing file or directory.
TAVRO_PLATFORM_API bool FileExists(const std::string& path);

// True when `path` names an existing regular file.
TAVRO_PLATFORM_API bool IsRegularFile(const std::string& path);

// Deletes a file. False when it could not be deleted (missing, no right, a directory).
TAVRO_PLATFORM_API bool DeleteFilePath(const std::string& path);

// True when `path` names an existing directory.
TAVRO_PLATFORM_API bool IsDirectory(const std::string& path);

// Replaces `target` by `source` in one step: afterwards `target` names what `source` named, and
// `source` is gone. Readers see either the old or the new file, never a mixture. Both must lie
// on the same file system (the same directory is always safe). False, both left as they were,
// when the replacement cannot be made.
TAVRO_PLATFORM_API bool ReplaceFile(const std::string& source, const std::string& target);

// The current working directory of the process; "" when it cannot be read.
TAVRO_PLATFORM_API std::string CurrentDirectory();

// The directory for temporary files: $TMPDIR when set and usable, else /tmp.
TAVRO_PLATFORM_API std::string TempDirectory();

// Creates a new, empty file with a unique name under TempDirectory(), atomically and readable
// and writable by the owner only (0600), and returns its path; "" on failure. The name starts
// with `prefix`.
TAVRO_PLATFORM_API std::string CreateUniqueTempFile(const std::string& prefix);

// An owner-only (0700) directory of this user for lock files and similar runtime state, the same
// for every process of the user whatever its environment: "tavro" in the user's runtime
// directory /run/user/<uid> when that exists and is the user's own (a directory, not a link,
// owned by the user, mode 0700), else /tmp/tavro-<uid>. Made on first use; "" when it cannot be
// made, or is a link, or is not owned by this user with mode 0700.
TAVRO_PLATFORM_API std::string RuntimeDirectory();

// The choice RuntimeDirectory makes, with the user's runtime directory and the shared temporary
// directory given: "tavro" in `userRuntimeDir` when that is the user's own, else
// "tavro-<uid>" in `sharedTempDir`.
TAVRO_PLATFORM_API std::string RuntimeDirectoryWithin(const std::string& userRuntimeDir,
                                                      const std::string& sharedTempDir);

// An advisory exclusive lock on a file (created 0600 when missing; a symbolic link at `path` is
// refused). The lock belongs to this object's open file: only one FileLock holds the lock on one
// path at a time, whether the other holder is in another process or in this one. TryLock never
// waits, so callers that want to wait poll it.
//
// Lock files may be removed by their holder (UnlockAndRemove). A lock is only taken on the file
// that the path names at that moment: a file unlinked by its last holder while another waiter had
// it open is given up by that waiter, which tries again on the file now at the path.
class TAVRO_PLATFORM_API FileLock {
public:
    explicit FileLock(std::string path);
    ~FileLock(); // releases the lock and closes the file
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Tries once without waiting. True when this object holds the lock afterwards. When it
    // returns false with HasFile() false, the file itself could not be opened (a directory or a
    // link at the path, no right, no descriptor left): waiting for another holder cannot help.
    bool TryLock();
    // Gives the lock up and closes the file; the file stays.
    void Unlock();
    // Removes the lock file while still holding its lock, then gives the lock up: no other
    // holder can be using the file, and waiters that had it open notice it is gone (TryLock).
    // Without the lock, the same as Unlock.
    void UnlockAndRemove();
    bool IsLocked() const { return fd_ >= 0 && locked_; }
    // True while the lock file is open (from a TryLock that opened it until Unlock).
    bool HasFile() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

private:
    bool Open();

    std::string path_;
    int fd_ = -1;
    bool locked_ = false;
};

// Reads a text file line by line, as the list-file reader of the plug-in loader needs it.
class TAVRO_PLATFORM_API LineReader {
public:
    LineReader() = default;
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Opens `path` for reading as text. False when it cannot be opened or is not a regular file
    // (a directory, a pipe, a device); a pipe without a writer does not keep it waiting.
    bool Open(const std::string& path);
    // The next line without its end-of-line characters ("\n" or "\r\n"). False at the end.
    bool ReadLine(std::string& line);
    // The same, but a line longer than `maxLength` bytes is not kept whole: `line` then holds its
    // first `maxLength` bytes, `tooLong` is true, and the rest of the line is skipped in small
    // pieces, so that no line costs more memory than `maxLength` and a small buffer.
    bool ReadLine(std::string& line, std::size_t maxLength, bool& tooLong);
    // Makes the bounded ReadLine stop, as at the end of the file, once `bytes` bytes of the file
    // were read, so that no file, however long, keeps it reading; ByteLimitReached then tells
    // that the file went on. A line cut by the limit is not given.
    void SetByteLimit(std::uint64_t bytes) { limit_ = bytes; }
    bool ByteLimitReached() const { return limitReached_; }
    void Close();

private:
    std::FILE* file_ = nullptr;
    std::uint64_t limit_ = UINT64_MAX;
    std::uint64_t consumed_ = 0;
    bool limitReached_ = false;
};

} // namespace TAVRO::Platform
