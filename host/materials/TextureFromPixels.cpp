#include "host/materials/TextureFromPixels.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgreTextureManager.h>

#include <exception>

namespace TAVRO::Host {

Ogre::TexturePtr MakeTextureFromPixels(const std::string& name, const std::string& group,
                                       const std::vector<uint32_t>& pixels, int32_t width,
                                       int32_t height, std::string& error) {
    if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
        error = "the texture size must be positive and at most " + std::to_string(kMaxTextureSide);
        return {};
    }
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) != pixels.size()) {
        error = "the pixel count is not width x height";
        return {};
    }
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    if (textures.resourceExists(name, group)) {
        error = "a texture of that name exists already";
        return {};
    }
    Ogre::TexturePtr texture;
    try {
        texture = textures.createManual(name, group, Ogre::TEX_TYPE_2D, width, height, 0,
                                        Ogre::PF_A8R8G8B8, Ogre::TU_DEFAULT);
        if (texture->getWidth() != static_cast<uint32_t>(width) ||
            texture->getHeight() != static_cast<uint32_t>(height)) {
            error = "the render system cannot make a texture of that size";
        } else {
            // PF_A8R8G8B8 is a packed format: OGRE reads each pixel as one native 32-bit number,
            // which is exactly the 0xAARRGGBB form the caller hands over.
            const Ogre::PixelBox source(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                        1, Ogre::PF_A8R8G8B8, const_cast<uint32_t*>(pixels.data()));
            texture->getBuffer()->blitFromMemory(source);
            return texture;
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    // createManual registers the texture before it makes the GL side, so a failure there still
    // leaves a resource of that name, which did not exist before this call.
    texture.reset();
    if (textures.resourceExists(name, group)) {
        textures.remove(name, group);
    }
    return {};
}

} // namespace TAVRO::Host
