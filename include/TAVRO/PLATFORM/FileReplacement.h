#pragma once

#include <TAVRO/PLATFORM/Export.h>
#include <TAVRO/PLATFORM/FileHandle.h>

#include <string>

namespace TAVRO::Platform {

// How a file operation ended: on failure, `problem` says what could not be done and why, in
// words for the user ("cannot create a new file in /home/a (permission denied)").
struct FileStatus {
    bool ok = true;
    std::string problem;
};

// What a replacement does with a symbolic link at the target's name: follow it and replace the
// file it names (a user's file), or refuse it (a file of the program's own naming in a folder,
// such as a frame, where a planted link must not send the content elsewhere).
enum class FinalLink { Follow, Refuse };

// Checks, without changing anything, that `target` could be replaced by FileReplacement: after
// following symbolic links (or, with FinalLink::Refuse, when the name is no link), the file is
// not a directory or another non-regular file, and its directory exists and may be written. ""
// target fails too.
TAVRO_PLATFORM_API FileStatus CheckReplaceable(const std::string& target,
                                               FinalLink link = FinalLink::Follow);

// Replaces a user's file by a new version without ever leaving it half written, whatever else
// happens meanwhile:
//
//  - a symbolic link at the target is followed (the link stays, the file it names gets the new
//    content); that final file is the one replaced. With FinalLink::Refuse a link at the target
//    fails Begin, and a link that appears there later is replaced by the rename, never written
//    through;
//  - while the replacement runs, an advisory lock is held on the final file (when the file does
//    not exist yet, on a lock file of its name beside it, ".<name>.lock", removed again), so a
//    second FileReplacement of the same file, in this process or another, waits for it or gives
//    up, while new files of other names in the same folder are saved at the same time;
//  - the new version is written to a new file with a unique name in the same directory, created
//    exclusively and without following links, owner-only until it is complete;
//  - Commit flushes it to the disk, gives it the old file's mode (and owner, where allowed) or,
//    for a new file, the mode the user's umask leaves of 0666, renames it over the final file
//    and flushes the directory.
//
// The new file is listed as unfinished (TerminationCleanup.h) until it is renamed or deleted, so
// that a program ended by a signal can delete it.
//
// Readers see the old file or the new one, never a mixture. Until Commit succeeds the old file
// is as it was; a replacement that is not committed deletes its new file.
class TAVRO_PLATFORM_API FileReplacement {
public:
    explicit FileReplacement(std::string target, FinalLink link = FinalLink::Follow);
    ~FileReplacement(); // abandons a replacement that was begun and not committed
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Checks the target as CheckReplaceable does, takes the lock (waiting for another holder
    // at most `lockWaitMilliseconds`; 0 tries once) and creates the new file. On success
    // NewFile() is open for reading and writing at its start. Fails for a replacement begun
    // before.
    FileStatus Begin(int lockWaitMilliseconds);

    // The new file while the replacement runs; write the new content through it (or through a
    // data file opened on it). Not open before Begin or after Commit or Abandon.
    FileHandle& NewFile() { return newFile_; }

    // Puts the new file in place of the target as described above and releases the lock. On
    // failure before the rename, the new file is deleted and the target is as it was; Replaced()
    // tells whether the rename was made (a failed flush of the directory after it still fails).
    FileStatus Commit();

    // Deletes the new file and releases the lock; the target stays as it was.
    void Abandon();

    // The file that is replaced: the target with its symbolic links followed (set by Begin).
    const std::string& FinalTarget() const { return final_; }
    // Whether the final file existed when Begin looked.
    bool TargetExisted() const { return existed_; }
    // Whether Commit renamed the new file over the target.
    bool Replaced() const { return replaced_; }

private:
    FileStatus Lock(int lockWaitMilliseconds);
    FileStatus CreateNewFile();
    FileStatus ApplyMode();
    void ReleaseLock();

    std::string target_;
    FinalLink link_ = FinalLink::Follow;
    std::string final_;
    std::string directory_;
    std::string newPath_;
    FileHandle newFile_;
    int lockFd_ = -1;
    std::string nameLock_;     // the lock file held for a name with no readable file, or ""
    int nameLockEntry_ = -1;   // its entry in the list of unfinished files
    int unfinishedEntry_ = -1; // the new file's entry in the list of unfinished files
    bool begun_ = false;
    bool existed_ = false;
    bool replaced_ = false;
    unsigned oldMode_ = 0;
    unsigned oldOwner_ = 0;
    unsigned oldGroup_ = 0;
};

} // namespace TAVRO::Platform
