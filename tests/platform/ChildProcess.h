#pragma once

// Runs another program of the test tree as a child process and collects its exit code.

#include <cerrno>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace TAVRO::Test {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { Wait(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `argv[0]` with the arguments that follow and this process's environment.
    bool Start(const std::vector<std::string>& argv) {
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        return posix_spawn(&pid_, args[0], nullptr, nullptr, args.data(), environ) == 0;
    }

    // The child's exit code, or -1 when it did not exit normally (or was never started).
    int Wait() {
        if (pid_ <= 0) {
            return exitCode_;
        }
        int status = 0;
        pid_t r;
        do {
            r = waitpid(pid_, &status, 0);
        } while (r < 0 && errno == EINTR);
        pid_ = -1;
        exitCode_ = (r > 0 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
        return exitCode_;
    }

private:
    pid_t pid_ = -1;
    int exitCode_ = -1;
};

// Runs a program to its end; its exit code, or -1.
inline int RunProgram(const std::vector<std::string>& argv) {
    ChildProcess child;
    if (!child.Start(argv)) {
        return -1;
    }
    return child.Wait();
}

// Runs `body` in a forked copy of this process; the copy's exit code is what `body` returned, or
// -1. The copy ends with _exit, so no test-framework state of it is ever written out.
template <class Body> int RunInForkedChild(Body body) {
    pid_t pid = fork();
    if (pid == 0) {
        _exit(body());
    }
    if (pid < 0) {
        return -1;
    }
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    return (r > 0 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
}

} // namespace TAVRO::Test
