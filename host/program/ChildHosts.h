#pragma once

#include "host/program/HostOptions.h"

#include <cstddef>
#include <string>

namespace TAVRO::Host {

// --jobs: renders the whole flythrough of `total` frames in child hosts of this program, each
// a contiguous part (--frame-part), at most one a frame. Each child loads the plug-ins and the
// project itself and renders its frames into --frames and, with --video, into a video piece
// of its own in a private folder; the pieces are then joined into the video without encoding
// again, and the contact sheet is made from the frames. When a child fails, the others are
// stopped and nothing of the run is left: no video, no frames. False, with the reason (the
// failed child's part and the end of what it said), when anything fails.
bool RenderInChildHosts(const HostOptions& options, std::size_t total, std::string& error);

} // namespace TAVRO::Host
