#pragma once

#include <string>

namespace TAVRO::Host {

// libav's words for one of its error codes ("No space left on device").
std::string AvErrorText(int code);

} // namespace TAVRO::Host
