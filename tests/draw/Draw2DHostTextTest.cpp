// The host's text drawing on its own: fonts through fontconfig for Latin and Chinese, line by
// line layout, size and width from the request, and refusals of what cannot be drawn.

#include "host/text/FontFallback.h"
#include "host/text/TextRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

namespace TAVRO::Test {
namespace {

using TAVRO::Host::Text::FontFallback;
using TAVRO::Host::Text::TextImage;
using TAVRO::Host::Text::TextRasterizer;
using TAVRO::Host::Text::TextRequest;

// A width of 0 leaves the letters their natural width for the height. Background and text are pure
// blue and pure yellow, opposite in every colour channel, so InkOf can tell them apart by exact
// bytes.
TextRequest Request(const std::string& text, int32_t height = 24, int32_t width = 0) {
    TextRequest request;
    request.text = text;
    request.fontHeight = height;
    request.fontWidth = width;
    request.background = {0, 0, 1, 1};
    request.textColour = {1, 1, 0, 1};
    return request;
}

// Pixels of pure text colour, and whether every edge pixel is the background.
struct Ink {
    int textPixels = 0;
    bool edgesAreBackground = true;
    int lowestInkRow = -1;
};

// Blended pixels at glyph edges count as neither text nor background, so they do not add to
// textPixels but do mark their row as inked. An image without ink keeps lowestInkRow at -1.
Ink InkOf(const TextImage& image) {
    Ink ink;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Four bytes a pixel, one row after another: in an image 10 wide, x 3 of row 2 starts
            // at byte 92.
            const uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            const bool background = p[0] == 0 && p[1] == 0 && p[2] == 255 && p[3] == 255;
            if (p[0] == 255 && p[1] == 255 && p[2] == 0) {
                ++ink.textPixels;
            }
            if (!background) {
                ink.lowestInkRow = y;
            }
            if ((x == 0 || y == 0 || x == image.width - 1 || y == image.height - 1) &&
                !background) {
                ink.edgesAreBackground = false;
            }
        }
    }
    return ink;
}

TEST(HostText, LatinAndChineseFindFontsThatHaveTheirCharacters) {
    std::unique_ptr<FontFallback> fonts = FontFallback::Create(false, false);
    ASSERT_NE(fonts, nullptr);
    for (uint32_t codepoint : {uint32_t('A'), uint32_t(0x6C49), uint32_t(0x5B57)}) {
        FT_Face face = fonts->FaceFor(codepoint);
        ASSERT_NE(face, nullptr);
        // FreeType gives glyph index 0 for a character the face lacks, so getting a face is not
        // enough.
        EXPECT_NE(FT_Get_Char_Index(face, codepoint), 0u) << std::hex << codepoint;
    }
}

TEST(HostText, TextIsDrawnInItsColourInsideABackgroundMargin) {
    TextRasterizer text;
    for (const char* label : {"Hamburg", "汉字标签", "Mixed 混合"}) {
        SCOPED_TRACE(label);
        TextImage image;
        ASSERT_TRUE(text.Render(Request(label), image));
        EXPECT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width) * image.height * 4);
        EXPECT_GE(image.height, 24);
        const Ink ink = InkOf(image);
        EXPECT_GE(ink.textPixels, 20);
        EXPECT_TRUE(ink.edgesAreBackground);
    }
}

TEST(HostText, LinesStackAndSizesFollowTheRequest) {
    TextRasterizer text;
    TextImage one;
    TextImage two;
    TextImage large;
    TextImage wide;
    ASSERT_TRUE(text.Render(Request("Wave"), one));
    // The pair \r\n must count as one line break; a third, empty line would fail the height check
    // below.
    ASSERT_TRUE(text.Render(Request("Wave\r\nWave"), two));
    ASSERT_TRUE(text.Render(Request("Wave", 48), large));
    ASSERT_TRUE(text.Render(Request("Wave", 24, 24), wide));
    const int margin = 24 / 8;
    EXPECT_EQ(two.width, one.width);
    EXPECT_EQ(two.height - 2 * margin, 2 * (one.height - 2 * margin));
    EXPECT_GT(InkOf(two).lowestInkRow, one.height);
    EXPECT_NEAR(large.height, 2 * one.height, 4);
    EXPECT_NEAR(large.width, 2 * one.width, 6);
    EXPECT_EQ(wide.height, one.height);
    // Both requests have the same font height and so the same margin; only the letters are twice
    // as wide.
    EXPECT_NEAR(wide.width - 2 * margin, 2 * (one.width - 2 * margin), 4);
}

TEST(HostText, WhatCannotBeDrawnIsRefused) {
    TextRasterizer text;
    TextImage image;
    // A marker value: each refused call below must leave the caller's image alone, which the check
    // for 77 after them shows.
    image.width = 77;
    EXPECT_FALSE(text.Render(Request(""), image));
    EXPECT_FALSE(text.Render(Request("x", 0), image));
    EXPECT_FALSE(text.Render(Request("x", -5), image));
    EXPECT_FALSE(text.Render(Request("x", 100000), image));
    EXPECT_FALSE(text.Render(Request("x", 24, -1), image));
    EXPECT_FALSE(text.Render(Request(std::string(TextRasterizer::kMaxTextBytes + 1, 'x')), image));
    EXPECT_FALSE(text.Render(Request(std::string(2000, 'W'), 512), image));
    EXPECT_EQ(image.width, 77);
    // Broken UTF-8 still draws (as replacement characters).
    EXPECT_TRUE(text.Render(Request("a\xFF\xC0\x80z\xE6\xB1"), image));
}

} // namespace
} // namespace TAVRO::Test
