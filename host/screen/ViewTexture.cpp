/*
 * Draws a camera's view into a texture, either a new one or one made before. Both entry points get
 * the render target through RenderTargetOf and draw through DrawInto, which adds a viewport on the
 * first drawing and reuses it afterwards. OGRE exceptions end in both as a null texture or false.
 */
#include "host/screen/ViewTexture.h"

#include <OgreCamera.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreRenderTexture.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>

namespace TAVRO::Host {
namespace {

const unsigned kMaxSide = 8192;

bool DrawInto(Ogre::RenderTarget* target, Ogre::Camera* camera,
              const Ogre::ColourValue& background) {
    // OGRE refuses a second viewport with the same Z-order on one target, so an existing one is
    // taken up again.
    Ogre::Viewport* viewport =
        target->getNumViewports() > 0 ? target->getViewport(0) : target->addViewport(camera);
    // A reused viewport may still hold the camera of an earlier call.
    viewport->setCamera(camera);
    viewport->setBackgroundColour(background);
    viewport->setClearEveryFrame(true);
    viewport->setOverlaysEnabled(false);
    target->update();
    return true;
}

Ogre::RenderTarget* RenderTargetOf(const Ogre::TexturePtr& texture) {
    // The usage flag is tested before the buffer is asked for a target.
    if (!texture || (texture->getUsage() & Ogre::TU_RENDERTARGET) == 0) {
        return nullptr;
    }
    return texture->getBuffer()->getRenderTarget();
}

} // namespace

Ogre::TexturePtr RenderViewToNewTexture(Ogre::Camera* camera, const std::string& name,
                                        const std::string& group, unsigned width, unsigned height,
                                        const Ogre::ColourValue& background) {
    Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr();
    if (camera == nullptr || textures == nullptr || width == 0 || height == 0 || width > kMaxSide ||
        height > kMaxSide || textures->resourceExists(name, group)) {
        return Ogre::TexturePtr();
    }
    Ogre::TexturePtr texture;
    try {
        // The 0 asks for no mipmaps, so no smaller levels can go stale when the view is drawn
        // again.
        texture = textures->createManual(name, group, Ogre::TEX_TYPE_2D, width, height, 0,
                                         Ogre::PF_BYTE_RGBA, Ogre::TU_RENDERTARGET);
        Ogre::RenderTarget* target = RenderTargetOf(texture);
        if (target == nullptr) {
            textures->remove(texture);
            return Ogre::TexturePtr();
        }
        // A snapshot: drawn when asked, not with every frame.
        target->setAutoUpdated(false);
        DrawInto(target, camera, background);
    } catch (const Ogre::Exception&) {
        // Removing the texture also frees its name for another try.
        if (texture) {
            textures->remove(texture);
        }
        return Ogre::TexturePtr();
    }
    return texture;
}

bool RenderViewIntoTexture(Ogre::Camera* camera, const Ogre::TexturePtr& texture,
                           const Ogre::ColourValue& background) {
    if (camera == nullptr) {
        return false;
    }
    try {
        Ogre::RenderTarget* target = RenderTargetOf(texture);
        return target != nullptr && DrawInto(target, camera, background);
    } catch (const Ogre::Exception&) {
        return false;
    }
}

} // namespace TAVRO::Host
