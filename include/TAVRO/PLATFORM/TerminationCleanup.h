#pragma once

#include <TAVRO/PLATFORM/Export.h>

#include <string>

namespace TAVRO::Platform {

// What a process ended by a signal must not leave behind: the new files that file replacements
// are still writing, and the child processes it started. Both are kept where a signal handler
// can reach them without allocating or locking.

// Lists `path` (copied) as unfinished; the answer is its entry, or -1 when the list is full or no
// copy could be made (the file is then not deleted by CleanUpForTermination).
TAVRO_PLATFORM_API int ListUnfinishedFile(const std::string& path);

// Takes entry `entry` (from ListUnfinishedFile; -1 does nothing) off the list.
TAVRO_PLATFORM_API void UnlistUnfinishedFile(int entry);

// Lists the running child process `pid`, to be ended with the process; the answer is its entry,
// or -1 when the list is full.
TAVRO_PLATFORM_API int ListChildToEnd(int pid);

// Takes entry `entry` (from ListChildToEnd; -1 does nothing) off the list.
TAVRO_PLATFORM_API void UnlistChildToEnd(int entry);

// Deletes every listed file and sends every listed child SIGTERM. Safe in a signal handler.
TAVRO_PLATFORM_API void CleanUpForTermination() noexcept;

// From now on SIGHUP, SIGINT and SIGTERM run CleanUpForTermination and then end the process as
// the signal would have. A signal the process ignores stays ignored.
TAVRO_PLATFORM_API void CleanUpOnTerminationSignals();

} // namespace TAVRO::Platform
