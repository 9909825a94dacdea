#include "host/materials/TextureFromPixels.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgreImage.h>
#include <OgreTextureManager.h>

#include <algorithm>
#include <exception>

namespace TAVRO::Host {
namespace {

// The levels below the full-size one: halving the longer side until it is 1.
uint32_t MipmapLevels(int32_t width, int32_t height) {
    uint32_t levels = 0;
    for (int32_t side = std::max(width, height); side > 1; side /= 2) {
        ++levels;
    }
    return levels;
}

// Writes the pixels into level 0 and each smaller level, made from the one above it by
// averaging (a 2:1 bilinear reduction averages each 2 x 2 block).
void UploadLevels(Ogre::Texture& texture, const std::vector<uint32_t>& pixels, int32_t width,
                  int32_t height) {
    // PF_A8R8G8B8 is a packed format: OGRE reads each pixel as one native 32-bit number, which is
    // exactly the 0xAARRGGBB form the caller hands over.
    std::vector<uint32_t> level = pixels;
    uint32_t w = static_cast<uint32_t>(width);
    uint32_t h = static_cast<uint32_t>(height);
    for (uint32_t mip = 0;; ++mip) {
        const Ogre::PixelBox box(w, h, 1, Ogre::PF_A8R8G8B8, level.data());
        texture.getBuffer(0, mip)->blitFromMemory(box);
        if (mip == texture.getNumMipmaps()) {
            break;
        }
        const uint32_t smallerW = std::max(1u, w / 2);
        const uint32_t smallerH = std::max(1u, h / 2);
        std::vector<uint32_t> smaller(std::size_t(smallerW) * smallerH);
        Ogre::Image::scale(box,
                           Ogre::PixelBox(smallerW, smallerH, 1, Ogre::PF_A8R8G8B8, smaller.data()),
                           Ogre::Image::FILTER_BILINEAR);
        level.swap(smaller);
        w = smallerW;
        h = smallerH;
    }
}

} // namespace

Ogre::TexturePtr MakeTextureFromPixels(const std::string& name, const std::string& group,
                                       const std::vector<uint32_t>& pixels, int32_t width,
                                       int32_t height, std::string& error, TextureLevels levels) {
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
        // With levels: every one down to 1 x 1, so that a texture seen from afar is filtered,
        // not sampled into moiré. They are made here by halving, so that what each holds does
        // not depend on the driver.
        const uint32_t smaller =
            levels == TextureLevels::Mipmapped ? MipmapLevels(width, height) : 0;
        texture =
            textures.createManual(name, group, Ogre::TEX_TYPE_2D, width, height,
                                  static_cast<int>(smaller), Ogre::PF_A8R8G8B8, Ogre::TU_DEFAULT);
        if (texture->getWidth() != static_cast<uint32_t>(width) ||
            texture->getHeight() != static_cast<uint32_t>(height) ||
            texture->getNumMipmaps() != smaller) {
            error = "the render system cannot make a texture of that size";
        } else {
            UploadLevels(*texture, pixels, width, height);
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
