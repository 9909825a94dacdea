#include "host/materials/TextureFromPixels.h"

#include "host/materials/MipChain.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgreTextureManager.h>

#include <exception>

namespace TAVRO::Host {
namespace {

// PF_A8R8G8B8 is a packed format: OGRE reads each pixel as one native 32-bit number, which is
// exactly the 0xAARRGGBB form the caller hands over.
void Upload(Ogre::Texture& texture, uint32_t level, const std::vector<uint32_t>& pixels,
            int32_t width, int32_t height) {
    const Ogre::PixelBox source(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1,
                                Ogre::PF_A8R8G8B8, const_cast<uint32_t*>(pixels.data()));
    texture.getBuffer(0, level)->blitFromMemory(source);
}

// Fills every level of `texture` from `pixels`, each level made from the one above; only two
// levels are held at a time.
void UploadMipChain(Ogre::Texture& texture, const std::vector<uint32_t>& pixels, int32_t width,
                    int32_t height) {
    Upload(texture, 0, pixels, width, height);
    const uint32_t levels = texture.getNumMipmaps() + 1;
    MipLevel above;
    for (uint32_t level = 1; level < levels; ++level) {
        MipLevel next = level == 1 ? NextMipLevel(pixels, width, height)
                                   : NextMipLevel(above.pixels, above.width, above.height);
        Upload(texture, level, next.pixels, next.width, next.height);
        above = std::move(next);
    }
}

} // namespace

Ogre::TexturePtr MakeTextureFromPixels(const std::string& name, const std::string& group,
                                       const std::vector<uint32_t>& pixels, int32_t width,
                                       int32_t height, TextureMipmaps mipmaps, std::string& error) {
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
    const uint32_t levelsBelow = mipmaps == TextureMipmaps::kFull
                                     ? static_cast<uint32_t>(MipLevelCount(width, height) - 1)
                                     : 0u;
    Ogre::TexturePtr texture;
    try {
        // Static and without TU_AUTOMIPMAP (which TU_DEFAULT includes): with it, OGRE's GL
        // render system has the driver make the levels below again from every write of the
        // first one, which on Mesa's software driver waits for the rasterizer and gives other
        // pixels from run to run. The levels are ours (see TextureMipmaps::kFull).
        texture = textures.createManual(name, group, Ogre::TEX_TYPE_2D, width, height,
                                        static_cast<int>(levelsBelow), Ogre::PF_A8R8G8B8,
                                        Ogre::TU_STATIC_WRITE_ONLY);
        if (texture->getWidth() != static_cast<uint32_t>(width) ||
            texture->getHeight() != static_cast<uint32_t>(height)) {
            error = "the render system cannot make a texture of that size";
        } else if (texture->getNumMipmaps() != levelsBelow) {
            error = "the render system cannot make the texture's mip levels";
        } else {
            UploadMipChain(*texture, pixels, width, height);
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
