#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TAVRO::Host::Text {

class FontFallback;

// A colour as four floats r, g, b, a, each 0 to 1.
using Colour = std::array<float, 4>;

// What to draw: UTF-8 text (a line break starts a new line; invalid bytes draw as U+FFFD),
// the font's pixel height, its width and the style.
struct TextRequest {
    std::string text;
    // The font height in pixels, 1 to kMaxFontPixels.
    int32_t fontHeight = 16;
    // Half the width of the font's em square in pixels: fontHeight / 2 draws the font in its
    // own proportions, larger values widen it. 0 means fontHeight / 2. At most kMaxFontPixels.
    int32_t fontWidth = 0;
    // Bit 0 bold, bit 1 italic; the other bits are not read.
    int32_t style = 0;
    Colour background{0, 0, 0, 0};
    Colour textColour{1, 1, 1, 1};
};

// A drawn text: width x height pixels, four bytes red, green, blue, alpha each, row 0 at the top.
struct TextImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
};

// Lays text out line by line (shaped by HarfBuzz, each character in the first font fontconfig
// offers that has it) and draws it with FreeType over the background colour. The image is as
// large as the text's lines with a margin all round that shows the background.
class TextRasterizer {
public:
    static constexpr int32_t kMaxFontPixels = 512;
    static constexpr std::size_t kMaxTextBytes = 16384;
    static constexpr int32_t kMaxImageSide = 8192;

    TextRasterizer();
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // Draws `request` into `image`. False, with `image` left as it was, for an empty or too
    // long text, a size out of range, an image that would exceed kMaxImageSide on a side, or
    // when no font can be found.
    bool Render(const TextRequest& request, TextImage& image);

private:
    FontFallback* Fonts(int32_t style);

    std::map<int32_t, std::unique_ptr<FontFallback>> fonts_;
};

} // namespace TAVRO::Host::Text
