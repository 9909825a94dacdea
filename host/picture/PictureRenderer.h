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

// The samples per pixel a `width` x `height` picture is rendered with when `requested` are asked
// for: at most kMaxPictureSamples, halved until the samples of the whole picture are no more than
// the pixels of the largest picture, so that a big picture does not take gigabytes; 0 for none.
unsigned PictureSamples(unsigned width, unsigned height, unsigned requested);

// Renders one frame of what `camera` sees, 3D scene and overlays, into an off-screen target of
// `width` x `height` pixels cleared to `background`, and returns it in `picture` (red, green,
// blue, alpha bytes, row 0 at the top). With `samples` above 1 the target is multisampled with
// PictureSamples(width, height, samples) samples per pixel (the render system may offer fewer),
// so that edges are smoothed; 0 or 1 samples each pixel once. The camera's aspect ratio follows the
// picture for the frame and is put back afterwards; the off-screen target is removed again. False,
// with the reason in `error` and `picture` untouched, for a null camera, a side of 0 or above
// kMaxPictureSide, or when OGRE fails.
bool RenderCameraPicture(Ogre::Camera* camera, unsigned width, unsigned height,
                         const Ogre::ColourValue& background, Ogre::Image& picture,
                         std::string& error, unsigned samples = 0);

} // namespace TAVRO::Host
