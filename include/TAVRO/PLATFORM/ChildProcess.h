#pragma once

#include <TAVRO/PLATFORM/Export.h>

#include <string>
#include <utility>
#include <vector>

namespace TAVRO::Platform {

// How a child program is started: `arguments[0]` is the program's path (not searched for),
// the rest its arguments; the environment is this process's, less `unset`, with `set` added
// or replacing; with an `outputPath`, standard output and standard error go to that file
// (created owner-only or emptied), else they are this process's. Standard input is /dev/null.
struct ChildProcessStart {
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> set;
    std::vector<std::string> unset;
    std::string outputPath;
};

// One child program of this process. A child still running when its object goes is killed
// and waited for, so that no child outlives its owner's interest in it; while it runs it is
// listed to be ended with this process (TerminationCleanup.h).
class TAVRO_PLATFORM_API ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) = delete;

    // Starts the program. False, with the reason in `error`, when it cannot be started (no
    // such program, no right to run it, no output file) or this object runs one already.
    bool Start(const ChildProcessStart& start, std::string& error);

    // Waits until the child ends. Its exit status, or 128 + the signal that ended it; -1 when
    // no child was started or it was waited for already.
    int Wait();

    // Ends the child at once (SIGKILL) and waits for it.
    void Kill();

    bool Started() const { return pid_ > 0; }

private:
    int pid_ = -1;
    int endEntry_ = -1; // the child's entry in the list of children ended with this process
};

// The path of the program this process runs.
TAVRO_PLATFORM_API std::string CurrentProgramPath();

} // namespace TAVRO::Platform
