#pragma once

#include "host/program/HostOptions.h"
#include "host/reference/ReferenceHost.h"

namespace TAVRO::Host {

// Shows the host's scene in its window until Esc, the window's close button, or
// options.viewFrames frames. The left button drag orbits the view camera around the point it
// looks at, the right button drag pans, the wheel zooms; R puts the camera back where it was
// when the viewer opened; N (or Space) steps one second along the camera path of the story
// options.viewStory (its id or name; without one: the first story with a camera channel). The
// camera moves through the camera service. A frame is drawn only when something changed (the
// camera moved, the window was shown, exposed or resized), at most once a refresh of the display
// (60 a second where the display does not say); in between the viewer sleeps until the next
// event. With options.viewFrames it draws that many frames one after another and closes. False,
// reported, when the window cannot be shown.
bool RunSceneViewer(const HostOptions& options, CReferenceHost& host);

} // namespace TAVRO::Host
