/*
 * Turns a camera's view into packed RGBA bytes that tests can read pixel by pixel and compare
 * within a tolerance. Render fills the buffer, at() indexes it, and NearColour reports both
 * colours on a mismatch.
 */
#include "support/RenderedPixels.h"

#include "host/picture/PictureRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace TAVRO::Test {

namespace {

std::string Describe(const Rgba& c) {
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) +
           ", " + std::to_string(c[3]) + ")";
}

} // namespace

// Widening to size_t first keeps the product from wrapping in unsigned arithmetic.
RenderedPixels::RenderedPixels(unsigned width, unsigned height)
    : width_(width), height_(height), bytes_(std::size_t(width) * height * 4) {}

RenderedPixels RenderedPixels::Render(Ogre::Camera* camera, unsigned width, unsigned height,
                                      const Ogre::ColourValue& background) {
    Ogre::Image picture;
    std::string error;
    if (!Host::RenderCameraPicture(camera, width, height, background, picture, error)) {
        throw std::runtime_error(error);
    }
    RenderedPixels pixels(width, height);
    // The box only wraps the vector's memory, so the conversion writes straight into pixels.
    const Ogre::PixelBox box(width, height, 1, Ogre::PF_BYTE_RGBA, pixels.bytes_.data());
    Ogre::PixelUtil::bulkPixelConversion(picture.getPixelBox(), box);
    return pixels;
}

Rgba RenderedPixels::at(unsigned x, unsigned y) const {
    if (x >= width_ || y >= height_)
        return {0, 0, 0, 0};
    // Rows follow each other without padding: at width 64, column 3 of row 2 starts at byte (2 *
    // 64 + 3) * 4 = 524.
    const std::uint8_t* p = &bytes_[(std::size_t(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult NearColour(const Rgba& expected, const Rgba& actual, int tolerance) {
    // Alpha is not compared. With tolerance 2, 100 against 102 passes and 103 fails.
    for (int i = 0; i < 3; ++i) {
        if (std::abs(int(expected[i]) - int(actual[i])) > tolerance)
            return ::testing::AssertionFailure()
                   << "expected " << Describe(expected) << " but the pixel is " << Describe(actual);
    }
    return ::testing::AssertionSuccess();
}

} // namespace TAVRO::Test
