#include "host/program/HostConsole.h"

#include <TAVRO/PLATFORM/Channels.h>

#include <cstdio>

namespace TAVRO::Host {

std::string OneLine(const std::string& text) {
    const char* const blanks = " \t\r\n";
    const std::string::size_type first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return "";
    }
    std::string line = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    for (char& c : line) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return line;
}

void HostSays(const std::string& line) {
    std::printf("appsys-host: %s\n", line.c_str());
    std::fflush(stdout);
}

void HostComplains(const std::string& line) {
    std::fflush(stdout);
    std::fprintf(stderr, "appsys-host: error: %s\n", line.c_str());
    std::fflush(stderr);
}

HostConsole::HostConsole() {
    Platform::SetMessageBoxHandler([this](const Platform::MessageBoxRequest& request) {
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
    Platform::SetMessageBoxHandler(nullptr);
    Platform::SetDebugHandler(nullptr);
    Platform::SetPluginReportHandler(nullptr);
}

} // namespace TAVRO::Host
