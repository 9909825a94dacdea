/*
 * Prints the host's reports, flushing after each line, and folds texts to a single line.
 */
#include "host/reference/HostOutput.h"

#include <cstdio>

namespace TAVRO::Host {

std::string OneLine(const std::string& text) {
    const char* const blanks = " \t\r\n";
    const std::string::size_type first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return "";
    }
    std::string line = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    // Each break character becomes one blank, so an inner "\r\n" leaves two.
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
    // Earlier report lines go out first, ahead of the error.
    std::fflush(stdout);
    std::fprintf(stderr, "appsys-host: error: %s\n", line.c_str());
    std::fflush(stderr);
}

} // namespace TAVRO::Host
