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

// Lists the folder `path` (copied) as a work folder: its files and then the folder itself are
// removed with the process. The answer is its entry, or -1 when the list is full or no copy
// could be made.
TAVRO_PLATFORM_API int ListWorkFolder(const std::string& path);

// Takes entry `entry` (from ListWorkFolder; -1 does nothing) off the list.
TAVRO_PLATFORM_API void UnlistWorkFolder(int entry);

// Sends every listed child SIGTERM and waits a little for them to end (so that they delete
// their own unfinished files first), deletes every listed file, then empties and removes every
// listed work folder. Safe in a signal handler. For a process about to end: from the call on,
// a thread that goes to make, list or unlist such a file waits for the end instead, so that
// nothing is made that nobody removes.
TAVRO_PLATFORM_API void CleanUpForTermination() noexcept;

// From now on SIGHUP, SIGINT and SIGTERM run CleanUpForTermination and then end the process as
// the signal would have. A signal the process ignores stays ignored.
TAVRO_PLATFORM_API void CleanUpOnTerminationSignals();

} // namespace TAVRO::Platform
