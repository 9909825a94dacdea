#pragma once

#include <TAVRO/APP/StoryRecords.h>

namespace TAVRO::Host {

// The reference host's camera interpolation (IAppHost::InterpolateCameraKeys).
//
// The keys are taken in time order (keys of equal time keep their list order; keys whose time is
// not a finite number are left out). Positions and targets follow one smooth spline each through
// all keys (OGRE's Catmull-Rom SimpleSpline, in single precision between keys); the field of view
// and the up direction change linearly from one key to the next. At a key's time, before the
// first key and after the last, the camera is exactly that key's camera. The result has an up
// direction (UpEnabled) between two keys only when both have one.
//
// The time order of the last few lists is kept between calls (per thread), so a sample costs
// O(log n) in the keys, and O(1) when the time moves on within a segment or to the next, as a
// flythrough's does. A list counts as unchanged while its address, buffer and length stay and
// the keys a result reads keep their times: a caller that changes a list otherwise builds it in
// a new buffer (as a camera path sample's Build does).
//
// Returns false, `out` untouched, when no key has a finite time (an empty list among them).
bool InterpolateCameraKeys(const APP::System::CameraKeyList& keys, double time,
                           APP::System::CameraState& out);

} // namespace TAVRO::Host
