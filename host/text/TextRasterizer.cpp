/*
 * Turns UTF-8 text into an RGBA image. Render decodes the text into lines, splits each line into
 * runs that share a face, shapes the runs with HarfBuzz, sizes the image from the result, draws
 * the glyphs into a coverage map and finally mixes background and text colour by that coverage.
 * Glyph positions stay in 1/64 pixel until drawing. The FontFallback objects are kept in fonts_
 * between calls, while the HarfBuzz fonts last for one rendering, because their scale depends on
 * the requested size.
 */
#include "host/text/TextRasterizer.h"

#include "host/text/FontFallback.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

namespace TAVRO::Host::Text {
namespace {

const uint32_t kReplacement = 0xFFFD;

// The code points of `text`, one list per line. "\r\n" and "\n" end a line; a malformed byte
// sequence gives one U+FFFD.
std::vector<std::vector<uint32_t>> DecodeLines(const std::string& text) {
    // There is at least one line, and a final "\n" opens another: "a\n" gives two, the second
    // empty.
    std::vector<std::vector<uint32_t>> lines(1);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        uint32_t codepoint = kReplacement;
        std::size_t length = 1;
        // The smallest code point that needs the chosen length. E0 80 80 decodes to 0, below
        // 0x800, and is refused as overlong.
        uint32_t minimum = 0;
        // Stray continuation bytes and the leads C0, C1 and F5 to FF match no branch, so they stay
        // U+FFFD with length 1.
        if (lead < 0x80) {
            codepoint = lead;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2;
            codepoint = lead & 0x1F;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            codepoint = lead & 0x0F;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            length = 4;
            codepoint = lead & 0x07;
            minimum = 0x10000;
        }
        if (length > 1) {
            // Checked before the loop, so a sequence cut off by the end of the text is not read
            // past it.
            bool good = i + length <= size;
            for (std::size_t k = 1; good && k < length; ++k) {
                good = (bytes[i + k] & 0xC0) == 0x80;
                // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then
                // 0x20AC.
                codepoint = (codepoint << 6) | (bytes[i + k] & 0x3F);
            }
            if (!good || codepoint < minimum || codepoint > 0x10FFFF ||
                (codepoint >= 0xD800 && codepoint <= 0xDFFF)) {
                codepoint = kReplacement;
                // Only the lead byte is used up, so a valid character right after it is kept: E2
                // 41 gives U+FFFD and then "A".
                length = 1;
            }
        }
        i += length;
        if (codepoint == '\n') {
            // Only a "\r" right before the "\n" is dropped; elsewhere it stays in the line as a
            // code point.
            if (!lines.back().empty() && lines.back().back() == '\r') {
                lines.back().pop_back();
            }
            lines.emplace_back();
        } else {
            lines.back().push_back(codepoint);
        }
    }
    return lines;
}

// One shaped glyph. The face is borrowed from FontFallback, and glyph is an index within that
// face, not a character.
struct PlacedGlyph {
    FT_Face face = nullptr;
    uint32_t glyph = 0;
    // The glyph's origin from the line's start, in 1/64 pixel.
    int64_t x = 0;
    // Counted upwards from the baseline, so DrawGlyph subtracts it from the image row.
    int64_t y = 0;
};

// One shaped line. ascent and descent are whole pixels, both positive distances from the baseline,
// and hold the largest values among the faces used in the line.
struct LaidLine {
    std::vector<PlacedGlyph> glyphs;
    int64_t advance = 0; // 1/64 pixel
    int32_t ascent = 0;
    int32_t descent = 0;
};

// Rounds 1/64 pixel up to whole pixels: 64 gives 1, and 65 gives (65 + 63) >> 6 = 2.
int32_t CeilPixels(int64_t value26) {
    return static_cast<int32_t>((value26 + 63) >> 6);
}

// The HarfBuzz fonts of one rendering, one per FreeType face, with the face at the request's
// size.
class ShapingFonts {
public:
    ShapingFonts(int32_t emWidth, int32_t emHeight) : emWidth_(emWidth), emHeight_(emHeight) {}
    ~ShapingFonts() {
        for (const auto& font : fonts_) {
            hb_font_destroy(font.second);
        }
    }
    ShapingFonts(const ShapingFonts&) = delete;
    ShapingFonts& operator=(const ShapingFonts&) = delete;

    // Null when FreeType cannot set the size.
    hb_font_t* For(FT_Face face) {
        // A null font from an earlier failure is found here as well, so the size is not set again.
        const auto known = fonts_.find(face);
        if (known != fonts_.end()) {
            return known->second;
        }
        hb_font_t* font = nullptr;
        if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(emWidth_),
                               static_cast<FT_UInt>(emHeight_)) == 0) {
            // HarfBuzz takes its scale from the face's current size, so the size has to be set
            // first. The font holds its own reference to the face, which hb_font_destroy gives
            // back.
            font = hb_ft_font_create_referenced(face);
        }
        fonts_[face] = font;
        return font;
    }

private:
    int32_t emWidth_;
    int32_t emHeight_;
    std::map<FT_Face, hb_font_t*> fonts_;
};

// Needs the face's size to be set already by ShapingFonts::For. FreeType's descender is negative
// below the baseline, hence the sign change: -256 gives 4 pixels.
void AddMetrics(FT_Face face, LaidLine& line) {
    line.ascent = std::max(line.ascent, CeilPixels(face->size->metrics.ascender));
    line.descent = std::max(line.descent, CeilPixels(-face->size->metrics.descender));
}

// Shapes one run of code points drawn with one face onto the end of `line`.
bool ShapeRun(const std::vector<uint32_t>& codepoints, std::size_t begin, std::size_t end,
              FT_Face face, ShapingFonts& fonts, LaidLine& line) {
    hb_font_t* font = fonts.For(face);
    if (font == nullptr) {
        return false;
    }
    AddMetrics(face, line);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, codepoints.data() + begin, static_cast<int>(end - begin), 0,
                        static_cast<int>(end - begin));
    // Script and direction come from the run's own characters; hb_shape needs the direction set.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned i = 0; i < count; ++i) {
        PlacedGlyph placed;
        placed.face = face;
        // After hb_shape this field holds the glyph index, no longer the character.
        placed.glyph = infos[i].codepoint;
        // The offset shifts this glyph alone, the advance moves all that follow. At an advance of
        // 640, an offset of -64 puts the glyph at 576, and its own advance of 512 starts the next
        // one at 1152.
        placed.x = line.advance + positions[i].x_offset;
        placed.y = positions[i].y_offset;
        line.glyphs.push_back(placed);
        line.advance += positions[i].x_advance;
    }
    hb_buffer_destroy(buffer);
    return true;
}

bool LayOutLine(const std::vector<uint32_t>& codepoints, FontFallback& fallback,
                ShapingFonts& fonts, LaidLine& line) {
    // An empty line has no glyphs but takes the height of the face used for a space, so blank
    // lines keep their room in the image.
    if (codepoints.empty()) {
        FT_Face face = fallback.FaceFor(' ');
        if (face == nullptr || fonts.For(face) == nullptr) {
            return false;
        }
        AddMetrics(face, line);
        return true;
    }
    std::size_t begin = 0;
    FT_Face runFace = fallback.FaceFor(codepoints[0]);
    // Runs one step past the last code point, so that the final run is shaped by the same branch.
    // Two code points in one face and a third in another give the runs [0, 2) and [2, 3).
    for (std::size_t i = 1; i <= codepoints.size(); ++i) {
        FT_Face face = i < codepoints.size() ? fallback.FaceFor(codepoints[i]) : nullptr;
        if (i == codepoints.size() || face != runFace) {
            if (runFace == nullptr || !ShapeRun(codepoints, begin, i, runFace, fonts, line)) {
                return false;
            }
            begin = i;
            runFace = face;
        }
    }
    return true;
}

// Draws the glyph's coverage into `coverage` (width x height), keeping the larger value where
// glyphs overlap.
void DrawGlyph(const PlacedGlyph& placed, int32_t originX, int32_t baseline, int32_t width,
               int32_t height, std::vector<uint8_t>& coverage) {
    FT_Face face = placed.face;
    // A glyph that cannot be drawn leaves a gap, since its advance was counted during shaping.
    if (FT_Load_Glyph(face, placed.glyph, FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // The loop below reads one byte per pixel, so other formats are left out. Glyphs without ink,
    // such as a space, may have no buffer.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.buffer == nullptr) {
        return;
    }
    const int32_t left =
        originX + static_cast<int32_t>(std::lround(placed.x / 64.0)) + face->glyph->bitmap_left;
    // bitmap_top counts upwards while image rows count downwards: with a baseline of 20, y of 0
    // and bitmap_top of 12 the first row is 8.
    const int32_t top =
        baseline - static_cast<int32_t>(std::lround(placed.y / 64.0)) - face->glyph->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int32_t y = top + static_cast<int32_t>(row);
        if (y < 0 || y >= height) {
            continue;
        }
        // A negative pitch means the rows are stored bottom up, so the top row is read from the
        // end of the buffer.
        const unsigned char* source = bitmap.pitch >= 0
                                          ? bitmap.buffer + row * bitmap.pitch
                                          : bitmap.buffer + (bitmap.rows - 1 - row) * -bitmap.pitch;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int32_t x = left + static_cast<int32_t>(column);
            // Ink can reach beyond a glyph's advance; what falls outside the image is cut off
            // here.
            if (x < 0 || x >= width) {
                continue;
            }
            uint8_t& target = coverage[static_cast<std::size_t>(y) * width + x];
            target = std::max(target, static_cast<uint8_t>(source[column]));
        }
    }
}

// Mixes one channel and scales it to a byte: from 0.2 to 1.0 at coverage 0.5 gives 0.6, stored as
// 153. The clamp keeps colours outside 0 to 1 from overflowing the byte.
uint8_t Channel(float background, float text, float coverage) {
    const float value = background + (text - background) * coverage;
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

} // namespace

TextRasterizer::TextRasterizer() = default;

TextRasterizer::~TextRasterizer() = default;

FontFallback* TextRasterizer::Fonts(int32_t style) {
    // Bit 0 is bold and bit 1 italic. Other bits are dropped, so at most four font sets are held.
    const int32_t key = style & 3;
    auto known = fonts_.find(key);
    if (known == fonts_.end()) {
        // A failed Create is stored as null and not repeated for later requests of that style.
        known = fonts_.emplace(key, FontFallback::Create((key & 1) != 0, (key & 2) != 0)).first;
    }
    return known->second.get();
}

bool TextRasterizer::Render(const TextRequest& request, TextImage& image) {
    if (request.text.empty() || request.text.size() > kMaxTextBytes || request.fontHeight < 1 ||
        request.fontHeight > kMaxFontPixels || request.fontWidth < 0 ||
        request.fontWidth > kMaxFontPixels) {
        return false;
    }
    FontFallback* fallback = Fonts(request.style);
    if (fallback == nullptr) {
        return false;
    }
    // fontWidth counts as half an em: 8 gives an em 16 pixels wide, while 0 makes the em as wide
    // as it is high.
    const int32_t emWidth = request.fontWidth == 0 ? request.fontHeight : 2 * request.fontWidth;
    ShapingFonts fonts(emWidth, request.fontHeight);
    std::vector<LaidLine> lines;
    for (const std::vector<uint32_t>& codepoints : DecodeLines(request.text)) {
        lines.emplace_back();
        if (!LayOutLine(codepoints, *fallback, fonts, lines.back())) {
            return false;
        }
    }

    // An eighth of the font height, at least 1 pixel, leaves room on each side for ink that
    // overhangs: 32 gives 4, and 5 gives 1.
    const int32_t margin = std::max(1, request.fontHeight / 8);
    int64_t width = 1;
    int64_t height = 0;
    for (const LaidLine& line : lines) {
        width = std::max<int64_t>(width, CeilPixels(line.advance));
        height += line.ascent + line.descent;
    }
    width += 2 * margin;
    height = std::max<int64_t>(height, 1) + 2 * margin;
    // The sums are kept in 64 bits and checked here, before they are narrowed and the coverage map
    // is allocated.
    if (width > kMaxImageSide || height > kMaxImageSide) {
        return false;
    }

    const auto w = static_cast<int32_t>(width);
    const auto h = static_cast<int32_t>(height);
    std::vector<uint8_t> coverage(static_cast<std::size_t>(w) * h, 0);
    int32_t lineTop = margin;
    for (const LaidLine& line : lines) {
        const int32_t baseline = lineTop + line.ascent;
        for (const PlacedGlyph& glyph : line.glyphs) {
            DrawGlyph(glyph, margin, baseline, w, h, coverage);
        }
        // Has to add up the same line heights as the sizing loop above, or later lines would leave
        // the image.
        lineTop += line.ascent + line.descent;
    }

    // Filled apart from `image`, so the caller's image is left as it was whenever Render returns
    // false.
    TextImage drawn;
    drawn.width = w;
    drawn.height = h;
    drawn.rgba.resize(coverage.size() * 4);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        const float c = coverage[i] / 255.0f;
        // The fourth channel, alpha, is mixed like the colours, so a transparent background stays
        // transparent where no glyph covers it.
        for (int k = 0; k < 4; ++k) {
            drawn.rgba[i * 4 + k] = Channel(request.background[k], request.textColour[k], c);
        }
    }
    image = std::move(drawn);
    return true;
}

} // namespace TAVRO::Host::Text
