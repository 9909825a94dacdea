#pragma once

#include <OgreColourValue.h>
#include <OgreImage.h>
#include <OgreTexture.h>

namespace Ogre {
class Camera;
}

namespace TAVRO::Bench {

// An off-screen target of `width` x `height` pixels that the host's RenderViewIntoTexture draws
// `camera`'s view into (overlays left out), cleared to `background`. While it lives, the
// camera's aspect ratio follows the target. Ends the program with a failure when OGRE cannot
// make it or draw into it.
class FrameTarget {
public:
    FrameTarget(Ogre::Camera* camera, unsigned width, unsigned height,
                const Ogre::ColourValue& background);
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // Renders one frame and waits until GL has finished it.
    void Render();

    // The last frame's pixels.
    Ogre::Image Read() const;

    // The share of the pixels of `frame` that differ from the background.
    double ShownShare(const Ogre::Image& frame) const;

private:
    Ogre::Camera* camera_;
    unsigned width_;
    unsigned height_;
    Ogre::ColourValue background_;
    Ogre::Real aspectRatio_;
    bool automaticAspect_;
    Ogre::TexturePtr texture_;
};

// The share of the pixels of two frames of one size that look alike.
double AlikeShare(const Ogre::Image& a, const Ogre::Image& b);

} // namespace TAVRO::Bench
