#pragma once

#include <cstdint>
#include <vector>

namespace TAVRO::Host {

// One level of a texture's mip chain: `width` x `height` pixels 0xAARRGGBB, row by row from the
// top.
struct MipLevel {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

// How many levels a full mip chain of a `width` x `height` texture has: the texture itself and
// each level half the size of the one before (rounded down, at least 1) down to 1 x 1, as GL
// counts them. 1 for a 1 x 1 texture; 0 when a side is not positive.
int32_t MipLevelCount(int32_t width, int32_t height);

// The level below `pixels` (`width` x `height`, both positive, width x height pixels): each side
// halved, rounded down, at least 1. Every pixel of the result is the box filter of the area of
// the source it covers, with exact fractional weights where a side is odd (so 5 pixels become 2
// of 2.5 each, and nothing is dropped or counted twice). Colours are weighted by their alpha, so
// the colour of a fully transparent pixel does not bleed into the level below; an area with no
// alpha at all keeps the plain average of its colours. Channels round to nearest.
//
// Integer arithmetic only: the same pixels give the same level on every machine and run.
MipLevel NextMipLevel(const std::vector<uint32_t>& pixels, int32_t width, int32_t height);

} // namespace TAVRO::Host
