#pragma once

#include <OgreTexture.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TAVRO::Host {

// The longest side a texture from pixels may have: what GL drivers commonly offer, Mesa's
// software driver included.
inline constexpr int32_t kMaxTextureSide = 16384;

// Whether a texture from pixels carries a mip chain.
enum class TextureMipmaps {
    // Only the pixels given: for screen textures that are always shown at their own pixel size
    // (text labels) or are one pixel (opacity textures), which never sample a smaller level, so
    // their making costs no more than OGRE's own.
    kNone,
    // Every level down to 1 x 1 (see MipLevelCount), each made on the CPU from the one above by
    // NextMipLevel and uploaded level by level: for textures seen in the scene, which a
    // trilinear or anisotropic filter then reads from the level that fits their distance instead
    // of shimmering into moire, and for 2D image elements, which a plug-in places in fractions
    // of the view and so may show smaller than their pixels (at their own size or larger they
    // read only the first level). Nothing is left to the render system's own mipmap generation,
    // which on Mesa's software driver neither gives the same pixels in every run nor returns
    // before the renderer caught up.
    kFull,
};

// Makes a 2D OGRE texture called `name` in resource group `group` from `width` x `height`
// 32-bit pixels, row by row with the top row first. Each pixel is the number 0xAARRGGBB: alpha
// in bits 24 to 31, red in 16 to 23, green in 8 to 15, blue in 0 to 7 (so 0xFFFF0000 is opaque
// red), whatever the byte order of the machine. The texture keeps the alpha channel and has the
// mip levels `mipmaps` asks for (getNumMipmaps counts those below the first).
//
// Null, with nothing made and the reason in `error`, when a size is not positive or above
// kMaxTextureSide, the pixel count is not width x height, a texture of that name exists already, or
// OGRE refuses the texture (or makes it in another size or with other levels). Needs a running
// render system.
Ogre::TexturePtr MakeTextureFromPixels(const std::string& name, const std::string& group,
                                       const std::vector<uint32_t>& pixels, int32_t width,
                                       int32_t height, TextureMipmaps mipmaps, std::string& error);

} // namespace TAVRO::Host
