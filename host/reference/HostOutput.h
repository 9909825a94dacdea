#pragma once

// The host's own report lines on the terminal.

#include <string>

namespace TAVRO::Host {

// Prints one line of the host's own report: "appsys-host: <line>".
void HostSays(const std::string& line);

// Prints one line of the host's own report on stderr: "appsys-host: error: <line>".
void HostComplains(const std::string& line);

// A text on one line: without leading and trailing line breaks and blanks, inner line breaks
// turned into blanks.
std::string OneLine(const std::string& text);

} // namespace TAVRO::Host
