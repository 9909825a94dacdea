#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace TAVRO::Host {

// A virtual X display (Xvfb) of the host's own, for a run on a machine without one. The server
// picks a free display number itself (-displayfd), listens on no TCP port and accepts only
// clients holding the cookie of an authority file in a private folder; DISPLAY and XAUTHORITY
// name it for the rest of the process. It is stopped by its process id and the folder removed
// when the object goes, when the process is ended by SIGINT, SIGTERM or SIGHUP, and (the server
// being told by the kernel) when the process dies otherwise.
class PrivateDisplay {
public:
    // Starts the server. Null, with the reason in `error`, when Xvfb is not installed or does not
    // start within a few seconds; nothing is left behind then.
    static std::unique_ptr<PrivateDisplay> Start(std::string& error);

    // Stops the server, waits for it and removes the private folder.
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":<number>", as DISPLAY holds it.
    const std::string& Name() const { return name_; }
    pid_t ServerProcess() const { return server_; }

private:
    PrivateDisplay() = default;

    pid_t server_ = -1;
    std::string name_;
    // XAUTHORITY as it was, put back when the display goes.
    bool hadAuthority_ = false;
    std::string authority_;
};

// True when DISPLAY names a display.
bool HasDisplay();

// True while this process runs on a private display it started (PrivateDisplay::Start).
bool RunsOnPrivateDisplay();

} // namespace TAVRO::Host
