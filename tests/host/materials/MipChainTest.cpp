// The mip chain of textures from pixels, made on the CPU: how many levels, and what each pixel of
// a level below holds.

#include "host/materials/MipChain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace TAVRO::Test {
namespace {

using Host::MipLevel;
using Host::MipLevelCount;
using Host::NextMipLevel;

TEST(MipChain, LevelsGoDownToOnePixel) {
    const struct {
        int32_t width;
        int32_t height;
        int32_t levels;
    } cases[] = {
        {1, 1, 1},      {2, 1, 2},   {1, 2, 2},  {3, 3, 2},       {4, 4, 3},
        {5, 3, 3},      {64, 64, 7}, {64, 1, 7}, {1000, 600, 10}, {1024, 1024, 11},
        {16384, 1, 15}, {0, 4, 0},   {4, -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MipLevelCount(c.width, c.height), c.levels) << c.width << " x " << c.height;
    }
}

// Each case halves a small image; colours as 0xAARRGGBB.
TEST(MipChain, EachPixelIsTheBoxFilterOfTheAreaItCovers) {
    const struct {
        const char* what;
        std::vector<uint32_t> pixels;
        int32_t width;
        int32_t height;
        MipLevel expected;
    } cases[] = {
        {"2 x 2 averaged per channel",
         {0xFF000000u, 0xFFFFFFFFu, 0xFF102030u, 0xFF302010u},
         2,
         2,
         {1, 1, {0xFF505050u}}},
        {"halves round to nearest", {0xFF000000u, 0xFF010101u}, 2, 1, {1, 1, {0xFF010101u}}},
        {"three pixels become one of three",
         {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u},
         3,
         1,
         {1, 1, {0xFF555555u}}},
        // 2.5 source pixels each: the middle one counts half to each side.
        {"five pixels become two",
         {0xFFC80000u, 0xFFC80000u, 0xFF640000u, 0xFF000000u, 0xFF000000u},
         5,
         1,
         {2, 1, {0xFFB40000u, 0xFF140000u}}},
        {"a column halves on its own",
         {0xFF000010u, 0xFF000030u, 0xFF000050u, 0xFF000070u},
         1,
         4,
         {1, 2, {0xFF000020u, 0xFF000060u}}},
        // The transparent pixel's colour does not tint the result; its alpha still counts.
        {"colours weighted by alpha", {0xFFFF0000u, 0x0000FF00u}, 2, 1, {1, 1, {0x80FF0000u}}},
        {"half transparent weighs half", {0xFFFF0000u, 0x800000FFu}, 2, 1, {1, 1, {0xC0AA0055u}}},
        {"nothing opaque keeps the plain average",
         {0x00FF0000u, 0x000000FFu},
         2,
         1,
         {1, 1, {0x00800080u}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MipLevel level = NextMipLevel(c.pixels, c.width, c.height);
        EXPECT_EQ(level.width, c.expected.width);
        EXPECT_EQ(level.height, c.expected.height);
        EXPECT_EQ(level.pixels, c.expected.pixels);
    }
}

// Whatever the sides, odd or even, equal or not, the weights of every pixel add up to its whole
// area: one colour stays exactly that colour down to 1 x 1.
TEST(MipChain, OneColourStaysItselfAtEverySize) {
    for (int32_t width = 1; width <= 33; ++width) {
        for (int32_t height = 1; height <= 33; ++height) {
            MipLevel level{width, height,
                           std::vector<uint32_t>(std::size_t(width) * height, 0x9C3F7A11u)};
            for (int32_t i = 1; i < MipLevelCount(width, height); ++i) {
                level = NextMipLevel(level.pixels, level.width, level.height);
                ASSERT_EQ(level.pixels, std::vector<uint32_t>(level.pixels.size(), 0x9C3F7A11u))
                    << width << " x " << height << ", level " << i;
            }
            ASSERT_EQ(level.width * level.height, 1) << width << " x " << height;
        }
    }
}

// A checker of one-pixel squares, the worst case for aliasing, is grey at every level below,
// whatever the parity of its sides.
TEST(MipChain, AFineCheckerBecomesItsAverage) {
    for (int32_t side : {64, 63, 37}) {
        SCOPED_TRACE(side);
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < side; ++y) {
            for (int32_t x = 0; x < side; ++x) {
                pixels.push_back((x + y) % 2 == 0 ? 0xFFFFFFFFu : 0xFF000000u);
            }
        }
        MipLevel level{side, side, pixels};
        while (level.width > 1) {
            level = NextMipLevel(level.pixels, level.width, level.height);
            for (uint32_t p : level.pixels) {
                // Odd sides leave a pixel more of one colour in some areas: at most 1/9 off.
                const int grey = int(p & 0xFFu);
                EXPECT_NEAR(grey, 128, 29) << level.width;
                EXPECT_EQ(p >> 24, 0xFFu);
            }
        }
    }
}

} // namespace
} // namespace TAVRO::Test
