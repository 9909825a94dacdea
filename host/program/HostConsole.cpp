/*
 * Installs handlers on the platform's message box, debug and plug-in report channels that store
 * what arrives and, unless quiet, print the first two kinds.
 */
#include "host/program/HostConsole.h"

#include <TAVRO/PLATFORM/Channels.h>

#include <cstdio>

namespace TAVRO::Host {

HostConsole::HostConsole() {
    Platform::SetMessageBoxHandler([this](const Platform::MessageBoxRequest& request) {
        // Kept before the quiet test and as received; OneLine shapes only the printed copy.
        reports_.push_back(request.text);
        if (!quiet_) {
            std::printf("message box: %s: %s\n", OneLine(request.caption).c_str(),
                        OneLine(request.text).c_str());
            std::fflush(stdout);
        }
        return Platform::MessageBoxAnswer::Ok;
    });
    Platform::SetDebugHandler([this](const std::string& text) {
        reports_.push_back(text);
        if (!quiet_) {
            std::printf("debug: %s\n", OneLine(text).c_str());
            std::fflush(stdout);
        }
    });
    Platform::SetPluginReportHandler(
        [this](const Platform::PluginReport& report) { pluginReports_.push_back(report); });
}

HostConsole::~HostConsole() {
    // The handlers hold a pointer to this object, so they must go before its vectors do.
    Platform::SetMessageBoxHandler(nullptr);
    Platform::SetDebugHandler(nullptr);
    Platform::SetPluginReportHandler(nullptr);
}

} // namespace TAVRO::Host
