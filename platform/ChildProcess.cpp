/*
 * Starts a program with its own environment and optional output file, then waits for it or kills
 * it. Start builds the argument and environment arrays, spawns the child and records its id
 * together with an entry in the termination list; Wait reaps the child and clears both. A positive
 * pid_ means a child that has not been waited for, and one object holds at most one. Destroying
 * the object kills such a child, so call Wait first when its result matters.
 */
#include <TAVRO/PLATFORM/ChildProcess.h>

#include <TAVRO/PLATFORM/SystemError.h>
#include <TAVRO/PLATFORM/TerminationCleanup.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

extern char** environ;

namespace TAVRO::Platform {
namespace {

// The '=' check stops a prefix from matching: "HOME" matches "HOME=/root" but not "HOMEDIR=/x".
// Equal prefixes also mean that the entry is long enough to be indexed here.
bool NameOf(const char* entry, const std::string& name) {
    return std::strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=';
}

std::vector<std::string> ChildEnvironment(const ChildProcessStart& start) {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        // Inherited entries named in `set` are dropped too, so the child does not see an old value
        // beside the new one. A name in both lists ends up set, because `set` is appended
        // afterwards.
        const bool dropped =
            std::any_of(start.unset.begin(), start.unset.end(),
                        [&](const std::string& name) { return NameOf(*entry, name); }) ||
            std::any_of(start.set.begin(), start.set.end(),
                        [&](const auto& pair) { return NameOf(*entry, pair.first); });
        if (!dropped) {
            entries.emplace_back(*entry);
        }
    }
    for (const auto& [name, value] : start.set) {
        std::string line = name;
        line += '=';
        line += value;
        entries.push_back(std::move(line));
    }
    return entries;
}

// The pointers refer into `texts`, which must outlive them and stay unchanged; the closing null is
// how exec-style calls find the end.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ChildProcess::~ChildProcess() {
    Kill();
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_), endEntry_(other.endEntry_) {
    // With no id left, the destructor of the moved-from object kills nothing.
    other.pid_ = -1;
    other.endEntry_ = -1;
}

bool ChildProcess::Start(const ChildProcessStart& start, std::string& error) {
    if (pid_ > 0) {
        error = "the child process runs already";
        return false;
    }
    if (start.arguments.empty()) {
        error = "no program to start";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads end of file at once instead of taking the parent's input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!start.outputPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, start.outputPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
        // Both streams share one open file and its offset, so they append after each other instead
        // of overwriting. With no output path, the child inherits the parent's streams.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    std::vector<std::string> arguments = start.arguments;
    std::vector<std::string> environment = ChildEnvironment(start);
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);
    pid_t pid = -1;
    // posix_spawn does not search PATH, and it returns the error number instead of setting errno.
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        error = "cannot start " + start.arguments[0] + " (" + SystemErrorText(failed) + ")";
        return false;
    }
    pid_ = pid;
    endEntry_ = ListChildToEnd(pid);
    return true;
}

int ChildProcess::Wait() {
    if (pid_ <= 0) {
        return -1;
    }
    int status = 0;
    pid_t got = -1;
    do {
        got = waitpid(pid_, &status, 0);
    } while (got < 0 && errno == EINTR);
    // Unlisted only once waited for: until then the id is still this child's.
    UnlistChildToEnd(endEntry_);
    endEntry_ = -1;
    pid_ = -1;
    if (got < 0) {
        return -1;
    }
    // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 128 + 9 = 137, as shells report
    // it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void ChildProcess::Kill() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        // Reaps the killed child, which would otherwise remain as a zombie.
        Wait();
    }
}

std::string CurrentProgramPath() {
    char path[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, std::size_t(length)) : std::string();
}

} // namespace TAVRO::Platform
