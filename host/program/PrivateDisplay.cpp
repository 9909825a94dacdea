#include "host/program/PrivateDisplay.h"

#include <TAVRO/PLATFORM/Environment.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace TAVRO::Host {
namespace {

constexpr int kStartTimeoutMilliseconds = 20000;
// How long the server may take to leave by itself once told to, in steps of 100 ms.
constexpr int kStopSteps = 50;
constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP};

// What the signal handlers need to stop the server and clean up, kept in plain memory so that
// only async-signal-safe calls touch it. One private display per process.
struct Cleanup {
    volatile pid_t server = -1;
    int number = -1;
    char folder[PATH_MAX] = {};
    char authority[PATH_MAX] = {};
    char log[PATH_MAX] = {};
    char lock[64] = {};
    char socket[64] = {};
    struct sigaction previous[3] = {};
};
Cleanup cleanup;

void Nap() {
    const timespec step{0, 100 * 1000 * 1000};
    nanosleep(&step, nullptr);
}

// Async-signal-safe: stops the server (hard after kStopSteps), removes what it leaves when it
// is killed hard, and the private folder.
void StopAndClean() {
    const pid_t server = cleanup.server;
    if (server > 0) {
        cleanup.server = -1;
        kill(server, SIGTERM);
        bool gone = false;
        for (int i = 0; i < kStopSteps && !gone; ++i) {
            gone = waitpid(server, nullptr, WNOHANG) == server;
            if (!gone) {
                Nap();
            }
        }
        if (!gone) {
            kill(server, SIGKILL);
            while (waitpid(server, nullptr, 0) < 0 && errno == EINTR) {
            }
            // A server killed hard leaves its lock file and socket for the next one to trip on.
            if (cleanup.lock[0] != '\0') {
                unlink(cleanup.lock);
                unlink(cleanup.socket);
            }
        }
    }
    if (cleanup.authority[0] != '\0') {
        unlink(cleanup.authority);
        unlink(cleanup.log);
        rmdir(cleanup.folder);
        cleanup.authority[0] = '\0';
    }
}

void OnSignal(int number) {
    StopAndClean();
    signal(number, SIG_DFL);
    raise(number);
}

void HandleSignals() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
        sigaction(kHandledSignals[i], &action, &cleanup.previous[i]);
    }
}

void RestoreSignals() {
    for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
        sigaction(kHandledSignals[i], &cleanup.previous[i], nullptr);
    }
}

// The program `name` in a folder of PATH, or "".
std::string FindProgram(const std::string& name) {
    std::string path;
    if (!Platform::GetEnvironmentValue("PATH", path)) {
        path = "/usr/bin:/bin";
    }
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return "";
}

void PutBigEndian16(std::string& out, std::size_t value) {
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

void PutField(std::string& out, const std::string& field) {
    PutBigEndian16(out, field.size());
    out += field;
}

// An authority file of one MIT-MAGIC-COOKIE-1 entry for any address and any display number:
// the server loads it at start, before its number is known, and clients match it afterwards.
bool WriteAuthority(const char* path, std::string& error) {
    std::random_device random;
    std::string cookie;
    for (int i = 0; i < 16; ++i) {
        cookie += static_cast<char>(random() & 0xFF);
    }
    std::string entry;
    PutBigEndian16(entry, 0xFFFF); // FamilyWild
    PutField(entry, "");           // address
    PutField(entry, "");           // display number: any
    PutField(entry, "MIT-MAGIC-COOKIE-1");
    PutField(entry, cookie);
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const bool written =
        fd >= 0 && write(fd, entry.data(), entry.size()) == static_cast<ssize_t>(entry.size());
    if (fd >= 0) {
        close(fd);
    }
    if (!written) {
        error = std::string("the authority file could not be written: ") + std::strerror(errno);
    }
    return written;
}

std::string ServerLog() {
    std::ifstream in(cleanup.log);
    std::stringstream text;
    text << in.rdbuf();
    std::string log = text.str();
    while (!log.empty() && (log.back() == '\n' || log.back() == ' ')) {
        log.pop_back();
    }
    return log.empty() ? "" : " (" + log + ")";
}

// The child's side: its own process group (a Ctrl-C at the terminal goes to the host, which stops
// the server itself), told to end when the host dies, its output in the log.
// Only async-signal-safe calls here: the arguments are made before the fork.
[[noreturn]] void ExecServer(const char* const* args, pid_t parent) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) {
        _exit(1);
    }
    const int log = open(cleanup.log, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = open("/dev/null", O_RDONLY);
    if (log >= 0) {
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
    }
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(args[0], const_cast<char* const*>(args));
    _exit(127);
}

// Reads the display number the server writes once it accepts connections; -1 when it ends or
// the time runs out first.
int ReadDisplayNumber(int fd) {
    std::string text;
    int left = kStartTimeoutMilliseconds;
    while (left > 0) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, 100);
        left -= 100;
        if (polled < 0 && errno != EINTR) {
            return -1;
        }
        if (polled > 0) {
            char buffer[32];
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got <= 0) {
                return -1;
            }
            text.append(buffer, static_cast<std::size_t>(got));
            if (text.find('\n') != std::string::npos) {
                char* end = nullptr;
                const long number = std::strtol(text.c_str(), &end, 10);
                return end != text.c_str() && number >= 0 && number < 65536
                           ? static_cast<int>(number)
                           : -1;
            }
        }
    }
    return -1;
}

} // namespace

bool HasDisplay() {
    std::string display;
    return Platform::GetEnvironmentValue("DISPLAY", display) && !display.empty();
}

std::unique_ptr<PrivateDisplay> PrivateDisplay::Start(std::string& error) {
    if (cleanup.server > 0) {
        error = "a private display is running already";
        return nullptr;
    }
    const std::string program = FindProgram("Xvfb");
    if (program.empty()) {
        error = "Xvfb is not installed (scripts/setup installs it)";
        return nullptr;
    }
    std::string temporary;
    if (!Platform::GetEnvironmentValue("TMPDIR", temporary) || temporary.empty()) {
        temporary = "/tmp";
    }
    std::string folder = temporary + "/appsys-host-display.XXXXXX";
    if (folder.size() >= PATH_MAX - 16 || mkdtemp(folder.data()) == nullptr) {
        error = "no private folder could be made in " + temporary + ": " + std::strerror(errno);
        return nullptr;
    }
    std::snprintf(cleanup.folder, sizeof cleanup.folder, "%s", folder.c_str());
    std::snprintf(cleanup.authority, sizeof cleanup.authority, "%s/authority", folder.c_str());
    std::snprintf(cleanup.log, sizeof cleanup.log, "%s/server.log", folder.c_str());
    cleanup.lock[0] = '\0';
    if (!WriteAuthority(cleanup.authority, error)) {
        StopAndClean();
        return nullptr;
    }
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = std::string("no pipe for the server: ") + std::strerror(errno);
        StopAndClean();
        return nullptr;
    }
    const std::string readyFd = std::to_string(pipeFds[1]);
    const char* args[] = {
        program.c_str(), "-displayfd", readyFd.c_str(), "-auth", cleanup.authority,
        "-nolisten",     "tcp",        "-screen",       "0",     "1280x1024x24",
        nullptr};
    HandleSignals();
    const pid_t parent = getpid();
    const pid_t server = fork();
    if (server == 0) {
        close(pipeFds[0]);
        // The write end must survive the exec.
        fcntl(pipeFds[1], F_SETFD, 0);
        ExecServer(args, parent);
    }
    close(pipeFds[1]);
    if (server < 0) {
        close(pipeFds[0]);
        error = std::string("the server could not be started: ") + std::strerror(errno);
        RestoreSignals();
        StopAndClean();
        return nullptr;
    }
    cleanup.server = server;
    const int number = ReadDisplayNumber(pipeFds[0]);
    close(pipeFds[0]);
    if (number < 0) {
        error = "Xvfb did not start" + ServerLog();
        StopAndClean();
        RestoreSignals();
        return nullptr;
    }
    cleanup.number = number;
    std::snprintf(cleanup.lock, sizeof cleanup.lock, "/tmp/.X%d-lock", number);
    std::snprintf(cleanup.socket, sizeof cleanup.socket, "/tmp/.X11-unix/X%d", number);
    std::unique_ptr<PrivateDisplay> display(new PrivateDisplay);
    display->server_ = server;
    display->hadAuthority_ = Platform::GetEnvironmentValue("XAUTHORITY", display->authority_);
    display->name_ = ":" + std::to_string(number);
    if (!Platform::SetEnvironmentValue("DISPLAY", display->name_) ||
        !Platform::SetEnvironmentValue("XAUTHORITY", cleanup.authority)) {
        error = "DISPLAY could not be set";
        return nullptr; // the display's destructor stops the server
    }
    return display;
}

PrivateDisplay::~PrivateDisplay() {
    StopAndClean();
    RestoreSignals();
    unsetenv("DISPLAY");
    if (hadAuthority_) {
        Platform::SetEnvironmentValue("XAUTHORITY", authority_);
    } else {
        unsetenv("XAUTHORITY");
    }
}

bool RunsOnPrivateDisplay() {
    return cleanup.server > 0;
}

} // namespace TAVRO::Host
