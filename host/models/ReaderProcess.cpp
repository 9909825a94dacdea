/*
 * Finds the model reader program, runs it as a child process and gathers its standard output as
 * the reply. RunModelReader locates the program, opens a pipe, starts the child on the write end
 * and drains the read end until end of file, the deadline or the size cap. It then reaps the child
 * and decides from the way reading ended, the exit status and the peak memory whether the reply
 * counts. The host's copy of the write end has to be closed before reading starts, and the child
 * has to be killed before the wait when reading stopped early.
 */
#include "host/models/ReaderProcess.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace TAVRO::Host::Models {
namespace {

constexpr const char* kProgramName = "tavro-model-reader";
// The exit status of the reader when an allocation failed (reader/main.cpp).
constexpr int kOutOfMemory = 3;
// Geometry and pixels beyond the texture budget: more than any model within the limits sends.
constexpr std::size_t kMaxReplyBytes = std::size_t(2) << 30;

// Execute permission alone is not enough, because a directory that may be searched passes the
// access check too.
bool IsProgram(const std::filesystem::path& path) {
    return access(path.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(path);
}

std::string Seconds(double seconds) {
    std::ostringstream text;
    text << seconds;
    return text.str();
}

class Pipe {
public:
    Pipe() {
        // Close-on-exec keeps both ends out of other programs the host may start meanwhile; the
        // copy made on the child's standard output does not inherit the flag.
        if (pipe2(ends_, O_CLOEXEC) != 0) {
            ends_[0] = ends_[1] = -1;
        }
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    bool Open() const { return ends_[0] >= 0; }
    int Read() const { return ends_[0]; }
    int Write() const { return ends_[1]; }
    void CloseRead() { CloseEnd(0); }
    void CloseWrite() { CloseEnd(1); }

private:
    void CloseEnd(int end) {
        if (ends_[end] >= 0) {
            close(ends_[end]);
            // The -1 makes a second close harmless: the destructor runs after the explicit closes,
            // when the number may already belong to another descriptor of the host.
            ends_[end] = -1;
        }
    }
    int ends_[2];
};

// Starts `program` with its output on `out`, its input and error output on /dev/null, and no
// other descriptor of the host; -1 with `why` when it cannot be started.
pid_t Start(const std::string& program, const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment, int out, std::string& why) {
    // Both arrays only point into the caller's strings, which therefore must outlive the spawn
    // call, and each ends with the null pointer that exec expects.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : environment) {
        envp.push_back(const_cast<char*>(variable.c_str()));
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child performs these actions in the order they are added. The pipe has to be on standard
    // output before everything from descriptor 3 up is closed, since that closes its original
    // number.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Blocked and ignored signals carry over into a new program. Clearing the mask and restoring
    // the defaults keeps the host's settings from changing how signals end the reader.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int error =
        posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        why = "the model reader " + program + " cannot be started (" + std::strerror(error) + ")";
        return -1;
    }
    return pid;
}

// The host's environment for the reader. A reader built with the address sanitizer cannot limit
// its address space (the sanitizer reserves more than any limit): the sanitizer's own limit on
// resident memory stands in, and other builds ignore it.
std::vector<std::string> ReaderEnvironment(const ReaderLimits& limits) {
    std::vector<std::string> environment;
    std::string sanitizer;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text(*variable);
        if (text.compare(0, 13, "ASAN_OPTIONS=") == 0) {
            sanitizer = text.substr(13);
        } else {
            environment.push_back(text);
        }
    }
    // Settings of the user come first and ours last, because the sanitizer lets a later option
    // override an earlier one: "a=1" becomes "a=1:detect_leaks=0:hard_rss_limit_mb=3072" with the
    // default limit.
    environment.push_back("ASAN_OPTIONS=" + sanitizer + (sanitizer.empty() ? "" : ":") +
                          "detect_leaks=0:hard_rss_limit_mb=" + std::to_string(limits.memoryMiB));
    return environment;
}

enum class Ending { Finished, TooLong, TooMuch };

// Reads the reader's output until it ends, the deadline passes or it sends too much.
Ending Collect(int in, double seconds, std::vector<unsigned char>& reply) {
    // One deadline covers the whole reply, so a reader that sends a few bytes now and then cannot
    // extend its time. The steady clock is unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    unsigned char chunk[1 << 16];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            return Ending::TooLong;
        }
        pollfd wait{in, POLLIN, 0};
        // poll takes an int of milliseconds, so a longer remainder is cut to INT_MAX. After an
        // interrupted call the loop works out the time left afresh.
        const int ready = poll(&wait, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            return Ending::TooLong;
        }
        const ssize_t got = read(in, chunk, sizeof(chunk));
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        // Zero means the write end is closed everywhere, normally because the reader ended. Other
        // read errors land here too, so Finished says nothing about success; the exit status
        // decides that.
        if (got <= 0) {
            return Ending::Finished;
        }
        // Tested before the insert, so the reply stays within the cap and the chunk that would
        // pass it is dropped.
        if (reply.size() + static_cast<std::size_t>(got) > kMaxReplyBytes) {
            return Ending::TooMuch;
        }
        reply.insert(reply.end(), chunk, chunk + got);
    }
}

} // namespace

std::string ModelReaderProgram() {
    if (const char* named = std::getenv("TAVRO_MODEL_READER"); named != nullptr && *named) {
        // A variable that is set but names no program gives an empty result instead of falling
        // back to the search below, so a mistyped path shows up as a missing reader.
        return IsProgram(named) ? std::string(named) : std::string();
    }
    char self[PATH_MAX];
    // readlink writes no terminating null, which is why the string below is built from the
    // returned length.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0) {
        return std::string();
    }
    const std::filesystem::path folder =
        std::filesystem::path(std::string(self, static_cast<std::size_t>(length))).parent_path();
    // For a host at /opt/t/bin/host the candidates are /opt/t/bin/tavro-model-reader (twice) and
    // /opt/t/libexec/tavro/tavro-model-reader; the first that is a program wins.
    for (const std::filesystem::path& candidate :
         {folder / kProgramName, folder.parent_path() / "bin" / kProgramName,
          folder.parent_path() / "libexec" / "tavro" / kProgramName}) {
        if (IsProgram(candidate)) {
            return candidate.string();
        }
    }
    return std::string();
}

bool RunModelReader(const std::string& path, const ReaderLimits& limits,
                    std::vector<unsigned char>& reply, std::string& why) {
    reply.clear();
    const std::string program = ModelReaderProgram();
    if (program.empty()) {
        why = std::string("the model reader (") + kProgramName +
              ") is missing: it belongs beside the host program, or TAVRO_MODEL_READER names it";
        return false;
    }
    Pipe output;
    if (!output.Open()) {
        why = std::string("the model reader cannot be started (") + std::strerror(errno) + ")";
        return false;
    }
    const pid_t pid = Start(program,
                            {program, Seconds(limits.seconds), std::to_string(limits.memoryMiB),
                             std::to_string(limits.texturePixels), path},
                            ReaderEnvironment(limits), output.Write(), why);
    // While the host still holds a write end, the read end cannot report end of file, and Collect
    // would wait out the full time limit even for a reader that finished.
    output.CloseWrite();
    if (pid < 0) {
        return false;
    }
    const Ending ending = Collect(output.Read(), limits.seconds, reply);
    if (ending != Ending::Finished) {
        // A reader stopped early may still be computing or blocked on a full pipe, and the wait
        // below would hang on it.
        kill(pid, SIGKILL);
    }
    output.CloseRead();
    int status = 0;
    rusage usage{};
    // Reaps the child so that no zombie remains, and fetches its resource usage for the memory
    // test; a signal to the host merely restarts the wait.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // Running out of memory can also look like a crash, so a failed run counts as such when its
    // peak reached nine tenths of the limit: about 2765 of 3072 MiB. ru_maxrss is in KiB on Linux,
    // hence the 1024. A run that exits with 0 is not counted, whatever its peak.
    const bool outOfMemory =
        (WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemory) ||
        (!(WIFEXITED(status) && WEXITSTATUS(status) == 0) &&
         std::uint64_t(usage.ru_maxrss) * 1024 >= (std::uint64_t(limits.memoryMiB) << 20) * 9 / 10);
    const bool outOfTime =
        ending == Ending::TooLong || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU);
    // The order matters: a reader killed above has also ended by a signal, and would be reported
    // as a crash if the time and size cases were not tested first.
    if (outOfTime) {
        why = "the model reader took longer than " + Seconds(limits.seconds) + " s";
    } else if (outOfMemory || ending == Ending::TooMuch) {
        why = "the model reader needs more than " + std::to_string(limits.memoryMiB) + " MiB";
    } else if (WIFSIGNALED(status)) {
        why = "the model reader crashed (signal " + std::to_string(WTERMSIG(status)) + ", " +
              strsignal(WTERMSIG(status)) + ")";
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        why = "the model reader crashed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    } else {
        return true;
    }
    // Drops the partial reply of a failed run, so callers do not mistake it for a model.
    reply.clear();
    return false;
}

} // namespace TAVRO::Host::Models
