#pragma once

#include <TAVRO/PLATFORM/Export.h>

#include <string>

namespace TAVRO::Platform {

// The cause named by an operating-system error code (as FileHandle::LastError gives it), in
// lower-case words for a message: "permission denied", "no space left on device". "" for 0.
TAVRO_PLATFORM_API std::string SystemErrorText(int code);

} // namespace TAVRO::Platform
