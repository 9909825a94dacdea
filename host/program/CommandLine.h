#pragma once

#include "host/program/HostOptions.h"

namespace TAVRO::Host {

// Reads the command line into `options`. Returns true when the program should go on; false when
// it has finished already: after --help (exitCode 0) or after a bad argument, which it has
// explained on stderr (exitCode 2).
bool ParseCommandLine(int argc, char** argv, HostOptions& options, int& exitCode);

} // namespace TAVRO::Host
