#pragma once

#include <TAVRO/PLATFORM/Export.h>

namespace TAVRO::Platform {

// Whether the process's standard output is a terminal (not a file or a pipe): where progress
// that rewrites its own line may be shown.
TAVRO_PLATFORM_API bool StandardOutputIsTerminal();

} // namespace TAVRO::Platform
