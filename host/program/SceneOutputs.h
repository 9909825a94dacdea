#pragma once

#include "host/picture/ContactSheet.h"
#include "host/program/HostOptions.h"
#include "host/reference/ReferenceHost.h"

#include <cstddef>
#include <string>
#include <vector>

namespace TAVRO::Host {

// Checks, before any plug-in works, that the outputs asked for can be written: the picture's
// folder exists and the picture is not a folder; the frames folder exists or can be made and
// takes files. False with the reason in `error`.
bool CheckSceneOutputs(const HostOptions& options, std::string& error);

// After the plug-ins worked: writes the view camera's picture (--picture) and flies the camera
// along the story's camera channel writing one frame per step and a contact sheet
// (--flythrough, --frames). Reports each output on standard output and every failure on
// standard error; true when everything asked for was written.
bool WriteSceneOutputs(const HostOptions& options, CReferenceHost& host);

// The times at which a flythrough of `duration` seconds at `framesPerSecond` takes its frames:
// 0, 1/fps, 2/fps, ... while below the duration, and the duration itself last, so that the
// first and last frames show the path's first and last states. A duration of 0 (or below) gives
// the one time 0; more than kMaxFlythroughFrames times give none (a mistyped frame rate must not
// fill the disk).
constexpr std::size_t kMaxFlythroughFrames = 100000;
std::vector<double> FlythroughTimes(double duration, double framesPerSecond);

// The frames [first, end) of a flythrough of `total` frames that a run renders: all of them,
// those of --frame-range (its end cut at the last frame), or the --frame-part's share (parts
// differ by at most one frame; a part may be empty when there are fewer frames than parts).
// False, with the reason, for a range that starts after the last frame.
struct FrameSpan {
    std::size_t first = 0;
    std::size_t end = 0;
};
bool ChooseFrames(const HostOptions& options, std::size_t total, FrameSpan& span,
                  std::string& error);

// The contact sheet of a flythrough of `total` frames at the options' size.
ContactSheet FlythroughSheet(const HostOptions& options, std::size_t total);

// The file of cell `cell` of a flythrough's contact sheet in the folder of --sheet-cells, where
// child hosts leave the cells of their parts.
std::string SheetCellPath(const std::string& directory, unsigned cell);

} // namespace TAVRO::Host
