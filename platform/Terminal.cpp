/*
 * Asks isatty whether standard output goes to a terminal.
 */
#include <TAVRO/PLATFORM/Terminal.h>

#include <unistd.h>

namespace TAVRO::Platform {

bool StandardOutputIsTerminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}

} // namespace TAVRO::Platform
