#pragma once

#include <cstdint>

namespace TAVRO::APP::System {

// A colour as four bytes: red, green, blue and alpha, 0 to 255. An alpha of 255 is opaque; the
// drawing services choose the host's translucent or opaque operation by it.
struct ColourBytes {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;
};
static_assert(sizeof(ColourBytes) == 4, "ColourBytes is four bytes");

// A colour as four floats r, g, b, a, each 0 to 1, as material descriptions give them.
struct ColourFloats {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

} // namespace TAVRO::APP::System
