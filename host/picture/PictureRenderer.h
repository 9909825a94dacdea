#pragma once

#include <OGRE/OgreColourValue.h>
#include <OGRE/OgreImage.h>

#include <string>

namespace Ogre {
class Camera;
}

namespace TAVRO::Host {

// The largest picture side the host renders; bigger requests are refused rather than letting a
// mistyped size allocate gigabytes.
constexpr unsigned kMaxPictureSide = 8192;

// The most anti-aliasing samples per pixel a picture asks for.
constexpr unsigned kMaxPictureSamples = 16;

// Renders one frame of what `camera` sees, 3D scene and overlays, into an off-screen target of
// `width` x `height` pixels cleared to `background`, and returns it in `picture` (red, green,
// blue, alpha bytes, row 0 at the top). With `samples` above 1 the target is multisampled with
// that many samples per pixel (at most kMaxPictureSamples; the render system may offer fewer),
// so that edges are smoothed; 0 or 1 samples each pixel once. The camera's aspect ratio follows the
// picture for the frame and is put back afterwards; the off-screen target is removed again. False,
// with the reason in `error` and `picture` untouched, for a null camera, a side of 0 or above
// kMaxPictureSide, or when OGRE fails.
bool RenderCameraPicture(Ogre::Camera* camera, unsigned width, unsigned height,
                         const Ogre::ColourValue& background, Ogre::Image& picture,
                         std::string& error, unsigned samples = 0);

} // namespace TAVRO::Host
