#pragma once

#include <TAVRO/PLATFORM/Export.h>

#include <string>

namespace TAVRO::Platform {

// The new files that file replacements of this process are still writing, kept where a signal
// handler can reach them without allocating or locking, so that a program ended by a signal
// leaves none of them behind.

// Lists `path` (copied) as unfinished; the answer is its entry, or -1 when the list is full or no
// copy could be made (the file is then not deleted by DeleteUnfinishedFiles).
TAVRO_PLATFORM_API int ListUnfinishedFile(const std::string& path);

// Takes entry `entry` (from ListUnfinishedFile; -1 does nothing) off the list.
TAVRO_PLATFORM_API void UnlistUnfinishedFile(int entry);

// Deletes every listed file. Safe in a signal handler.
TAVRO_PLATFORM_API void DeleteUnfinishedFiles() noexcept;

// From now on SIGHUP, SIGINT and SIGTERM delete the listed files and then end the process as the
// signal would have. A signal the process ignores stays ignored.
TAVRO_PLATFORM_API void DeleteUnfinishedFilesOnTermination();

} // namespace TAVRO::Platform
