#pragma once

#include <string>

namespace TAVRO::Host {

// libav's words for one of its error codes ("No space left on device").
std::string AvErrorText(int code);

// AvErrorText with what libav logged about the failure on this thread (AvLog.h), if anything:
// "Invalid argument (webm: Only VP8 or VP9 ... are supported for WebM)".
std::string AvFailureText(int code);

} // namespace TAVRO::Host
