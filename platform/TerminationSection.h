#pragma once

#include <csignal>

namespace TAVRO::Platform {

// A stretch of a thread's work on the files and folders that the termination cleanup removes
// (making a file and listing it, unlisting it and removing it) that the cleanup never sees half
// done: while a section lives, its thread takes no SIGHUP, SIGINT or SIGTERM, and a cleanup
// begun on another thread waits for it to end. A thread that opens a section once the cleanup
// has begun never comes back: the process is ending, and whatever the thread would make now
// nobody would remove. Sections nest.
class TerminationSection {
public:
    TerminationSection();
    ~TerminationSection();
    TerminationSection(const TerminationSection&) = delete;
    TerminationSection& operator=(const TerminationSection&) = delete;

private:
    sigset_t previous_{};
    bool outermost_ = false;
};

} // namespace TAVRO::Platform
