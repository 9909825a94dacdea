#pragma once

#include <string>

namespace TAVRO::Host {

// libav's own log: its lines never reach the terminal, where they would stand beside the host's
// lines in libav's format. The errors (and worse) that a thread's libav calls log are kept for
// the host's failure text instead (AvFailureText).

// Sends libav's log here from now on; each call after the first does nothing.
void RouteAvLog();

// The errors libav logged on this thread since the last take, one "; "-separated text naming
// the part of libav that logged each ("webm: Only VP8 or VP9 ..."); "" for none.
std::string TakeAvMessages();

} // namespace TAVRO::Host
