/*
 * Renders one frame of a camera into a temporary OGRE texture and copies the pixels out.
 * RenderCameraPicture checks the request, creates the texture with the sample count from
 * PictureSamples, lets RenderInto draw and read back, and removes the texture on success and
 * failure alike. OGRE must already be set up with a render system, since the texture manager
 * singleton is used directly.
 */
#include "host/picture/PictureRenderer.h"

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreException.h>
#include <OGRE/OgreHardwarePixelBuffer.h>
#include <OGRE/OgreRenderTexture.h>
#include <OGRE/OgreResourceGroupManager.h>
#include <OGRE/OgreTextureManager.h>
#include <OGRE/OgreViewport.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace TAVRO::Host {
namespace {

// OGRE refuses a second manual texture of the same name in a group, so each target gets a new
// number; the atomic counter keeps numbers distinct across threads.
std::string NextTargetName() {
    static std::atomic<unsigned> counter{0};
    return "TavroHostPictureTarget" + std::to_string(counter++);
}

// Puts the camera's aspect ratio back however the frame ends.
class AspectRatioRestorer {
public:
    explicit AspectRatioRestorer(Ogre::Camera& camera)
        : camera_(camera), ratio_(camera.getAspectRatio()),
          automatic_(camera.getAutoAspectRatio()) {}
    ~AspectRatioRestorer() {
        camera_.setAutoAspectRatio(automatic_);
        camera_.setAspectRatio(ratio_);
    }
    AspectRatioRestorer(const AspectRatioRestorer&) = delete;
    AspectRatioRestorer& operator=(const AspectRatioRestorer&) = delete;

private:
    Ogre::Camera& camera_;
    Ogre::Real ratio_;
    bool automatic_;
};

void RenderInto(Ogre::Camera& camera, Ogre::RenderTarget& target, unsigned width, unsigned height,
                const Ogre::ColourValue& background, Ogre::Image& frame) {
    // Made before the viewport, because attaching a camera with automatic aspect ratio to a
    // viewport can already change the ratio to be saved.
    AspectRatioRestorer restorer(camera);
    // Keeps OGRE's own frame loop from drawing this target; only the update below does.
    target.setAutoUpdated(false);
    Ogre::Viewport* viewport = target.addViewport(&camera);
    viewport->setBackgroundColour(background);
    viewport->setOverlaysEnabled(true);
    viewport->setShadowsEnabled(true);
    // With the automatic ratio left on, OGRE could replace the ratio set next by the viewport's.
    camera.setAutoAspectRatio(false);
    camera.setAspectRatio(Ogre::Real(width) / Ogre::Real(height));
    target.update();
    target.copyContentsToMemory(Ogre::Box(0, 0, width, height), frame.getPixelBox());
    // The pixels are already copied, so the target can let go of the camera before it is
    // destroyed.
    target.removeAllViewports();
}

} // namespace

unsigned PictureSamples(unsigned width, unsigned height, unsigned requested) {
    constexpr uint64_t kMostSamples = uint64_t(kMaxPictureSide) * kMaxPictureSide;
    uint64_t samples = std::min(requested, kMaxPictureSamples);
    // The limit is 8192 * 8192 samples. A 4096 x 4096 picture asking for 16 goes to 8 and then 4,
    // which just meets it; an 8192 x 8192 picture comes down to 1, returned as 0.
    while (samples > 1 && uint64_t(width) * height * samples > kMostSamples) {
        samples /= 2;
    }
    return samples > 1 ? static_cast<unsigned>(samples) : 0;
}

bool RenderCameraPicture(Ogre::Camera* camera, unsigned width, unsigned height,
                         const Ogre::ColourValue& background, Ogre::Image& picture,
                         std::string& error, unsigned samples) {
    if (camera == nullptr) {
        error = "there is no camera to render from";
        return false;
    }
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        error =
            "a picture side must be between 1 and " + std::to_string(kMaxPictureSide) + " pixels";
        return false;
    }
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    // Declared outside the try block so that the failure path can still remove it; it stays null
    // when createManual itself throws.
    Ogre::TexturePtr texture;
    try {
        Ogre::Image frame(Ogre::PF_BYTE_RGBA, width, height);
        // The render system resolves the samples into the texture when the target is updated.
        const unsigned fsaa = PictureSamples(width, height, samples);
        texture = textures.createManual(NextTargetName(),
                                        Ogre::ResourceGroupManager::INTERNAL_RESOURCE_GROUP_NAME,
                                        Ogre::TEX_TYPE_2D, width, height, 0, Ogre::PF_BYTE_RGBA,
                                        Ogre::TU_RENDERTARGET, nullptr, false, fsaa);
        RenderInto(*camera, *texture->getBuffer()->getRenderTarget(), width, height, background,
                   frame);
        textures.remove(texture);
        // Assigned last, so the caller's picture is unchanged if an earlier step throws.
        picture = frame;
        return true;
    } catch (const std::exception& e) {
        error = std::string("rendering the picture failed: ") + e.what();
    }
    if (texture) {
        try {
            textures.remove(texture);
        } catch (const std::exception&) {
            // The target stays with OGRE; the failure is already reported.
        }
    }
    return false;
}

} // namespace TAVRO::Host
