/*
 * Renders a camera into an off-screen texture, copies the pixels back and measures them as shares
 * of a frame. The constructor changes the camera's aspect ratio and the destructor restores it, so
 * the camera must outlive the target. Read copies whatever the texture holds, so Render comes
 * first when a current frame is wanted.
 */
#include "host/FrameTarget.h"

#include "RatioReport.h"

#include "host/screen/ViewTexture.h"

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreHardwarePixelBuffer.h>
#include <OGRE/OgreResourceGroupManager.h>
#include <OGRE/OgreTextureManager.h>

#include <GL/gl.h>

#include <cmath>

namespace TAVRO::Bench {
namespace {

// How far apart two colours are, the channels' differences added up.
float Difference(const Ogre::ColourValue& a, const Ogre::ColourValue& b) {
    // Alpha is left out, so the result runs from 0 for equal colours to 3 for black against white.
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The share of the pixels (x, y) of `frame` for which `keep(x, y)` holds.
template <class Keep> double ShareOf(const Ogre::Image& frame, Keep keep) {
    std::size_t kept = 0;
    for (uint32_t y = 0; y < frame.getHeight(); ++y) {
        for (uint32_t x = 0; x < frame.getWidth(); ++x) {
            kept += keep(x, y) ? 1 : 0;
        }
    }
    // The frame needs at least one pixel because of the division. Three kept pixels of a 2 x 2
    // frame give 0.75.
    return double(kept) / (double(frame.getWidth()) * frame.getHeight());
}

} // namespace

FrameTarget::FrameTarget(Ogre::Camera* camera, unsigned width, unsigned height,
                         const Ogre::ColourValue& background)
    : camera_(camera), width_(width), height_(height), background_(background),
      aspectRatio_(camera->getAspectRatio()), automaticAspect_(camera->getAutoAspectRatio()) {
    // Automatic mode goes off first, since OGRE would otherwise reset the ratio from the viewport.
    camera_->setAutoAspectRatio(false);
    camera_->setAspectRatio(Ogre::Real(width) / Ogre::Real(height));
    texture_ = Host::RenderViewToNewTexture(
        camera_, "BenchFrameTarget", Ogre::ResourceGroupManager::INTERNAL_RESOURCE_GROUP_NAME,
        width, height, background_);
    if (!texture_) {
        Fail("the off-screen target could not be made");
    }
}

FrameTarget::~FrameTarget() {
    Ogre::TextureManager::getSingleton().remove(texture_);
    camera_->setAutoAspectRatio(automaticAspect_);
    camera_->setAspectRatio(aspectRatio_);
}

void FrameTarget::Render() {
    if (!Host::RenderViewIntoTexture(camera_, texture_, background_)) {
        Fail("a frame could not be rendered");
    }
    // GL only queues the drawing, so without this wait a time taken around Render would miss part
    // of the work.
    glFinish();
}

Ogre::Image FrameTarget::Read() const {
    Ogre::Image frame(Ogre::PF_BYTE_RGBA, width_, height_);
    texture_->getBuffer()->blitToMemory(frame.getPixelBox());
    return frame;
}

double FrameTarget::ShownShare(const Ogre::Image& frame) const {
    return ShareOf(frame, [&](uint32_t x, uint32_t y) {
        // A shift of 5 of 255 steps in all three channels adds up to 0.059 and counts as shown; a
        // shift of 4 gives 0.047 and does not.
        return Difference(frame.getColourAt(x, y, 0), background_) > 0.05f;
    });
}

double AlikeShare(const Ogre::Image& a, const Ogre::Image& b) {
    // Pixels are paired by position, so frames of different sizes are never read and count as
    // wholly unlike.
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) {
        return 0.0;
    }
    return ShareOf(a, [&](uint32_t x, uint32_t y) {
        return Difference(a.getColourAt(x, y, 0), b.getColourAt(x, y, 0)) < 0.1f;
    });
}

} // namespace TAVRO::Bench
