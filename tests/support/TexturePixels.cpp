/*
 * Reads texture pixels back from OGRE and generates repeatable noise.
 */
#include "support/TexturePixels.h"

namespace TAVRO::Test {

std::vector<Rgba> ReadTexturePixels(const Ogre::TexturePtr& texture, uint32_t level) {
    const Ogre::HardwarePixelBufferSharedPtr buffer = texture->getBuffer(0, level);
    const uint32_t width = buffer->getWidth();
    const uint32_t height = buffer->getHeight();
    std::vector<Rgba> pixels(std::size_t(width) * height);
    // The box wraps the vector's memory, so the blit fills pixels directly, converted to RGBA byte
    // order.
    const Ogre::PixelBox box(width, height, 1, Ogre::PF_BYTE_RGBA, pixels.data());
    buffer->blitToMemory(box);
    return pixels;
}

std::vector<uint32_t> NoisePixels(int32_t width, int32_t height) {
    std::vector<uint32_t> pixels(std::size_t(width) * height);
    uint32_t state = 12345u;
    for (uint32_t& p : pixels) {
        // Unsigned arithmetic wraps modulo 2^32, so the fixed seed yields the same sequence
        // everywhere.
        state = state * 1664525u + 1013904223u;
        p = state;
    }
    return pixels;
}

} // namespace TAVRO::Test
