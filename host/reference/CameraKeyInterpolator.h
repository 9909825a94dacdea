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
// Returns false, `out` untouched, when no key has a finite time (an empty list among them).
bool InterpolateCameraKeys(const APP::System::CameraKeyList& keys, double time,
                           APP::System::CameraState& out);

} // namespace TAVRO::Host
