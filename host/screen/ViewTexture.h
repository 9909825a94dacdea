#pragma once

#include <OgreColourValue.h>
#include <OgreTexture.h>

#include <string>

namespace Ogre {
class Camera;
}

namespace TAVRO::Host {

// Renders what `camera` sees into a new render texture `name` of `width` x `height` pixels in
// resource group `group`, cleared to `background` first; overlays are not drawn. The texture
// keeps the picture (it is not redrawn on later frames) until RenderViewIntoTexture draws again.
// Null, with nothing left behind, without a camera, for a size of 0 or beyond 8192, for a name
// in use, or when OGRE fails.
Ogre::TexturePtr RenderViewToNewTexture(Ogre::Camera* camera, const std::string& name,
                                        const std::string& group, unsigned width, unsigned height,
                                        const Ogre::ColourValue& background);

// Renders what `camera` sees again into `texture`, a render texture made by
// RenderViewToNewTexture, overlays excluded. False for a null camera or a texture that is not a
// render target, or when OGRE fails.
bool RenderViewIntoTexture(Ogre::Camera* camera, const Ogre::TexturePtr& texture,
                           const Ogre::ColourValue& background);

} // namespace TAVRO::Host
