#pragma once

#include "host/reference/HostOutput.h"

#include <TAVRO/PLATFORM/Channels.h>

#include <string>
#include <vector>

namespace TAVRO::Host {

// The terminal as the host's user interface: while an object of this class lives, every message
// box and every debug text of the library and the plug-ins is printed to standard output as one
// line, prefixed by its kind ("message box: <caption>: <text>", "debug: <text>"), and kept for
// the host to read back. Boxes are answered OK at once. The plug-in loader's report records are
// kept (not printed). The platform's default handlers come back when the object goes.
class HostConsole {
public:
    HostConsole();
    ~HostConsole();
    HostConsole(const HostConsole&) = delete;
    HostConsole& operator=(const HostConsole&) = delete;

    // Every text shown so far (box texts and debug texts), in order, as the library wrote them.
    const std::vector<std::string>& Reports() const { return reports_; }

    // Every plug-in report record so far, in order.
    const std::vector<Platform::PluginReport>& PluginReports() const { return pluginReports_; }

    // When quiet, reports are kept but not printed.
    void SetQuiet(bool quiet) { quiet_ = quiet; }

private:
    std::vector<std::string> reports_;
    std::vector<Platform::PluginReport> pluginReports_;
    bool quiet_ = false;
};

} // namespace TAVRO::Host
