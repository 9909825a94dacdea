#pragma once

#include <Ogre.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace TAVRO::Test {

/// One red, green, blue, alpha pixel.
using Rgba = std::array<std::uint8_t, 4>;

/// A picture of the scene as a camera sees it, rendered by the host's picture renderer into an
/// off-screen texture (overlays included) and read back.
class RenderedPixels {
public:
    /// Renders one frame of camera's scene into a width x height render texture cleared to
    /// background, with the camera's aspect ratio following the picture for that frame, and
    /// reads the pixels back. Throws std::runtime_error with the renderer's reason when it fails.
    static RenderedPixels Render(Ogre::Camera* camera, unsigned width, unsigned height,
                                 const Ogre::ColourValue& background);

    unsigned width() const { return width_; }
    unsigned height() const { return height_; }
    /// The pixel in column x and row y, row 0 at the top; (0, 0, 0, 0) outside the picture.
    Rgba at(unsigned x, unsigned y) const;

private:
    RenderedPixels(unsigned width, unsigned height);

    unsigned width_;
    unsigned height_;
    std::vector<std::uint8_t> bytes_;
};

/// Success when the colour channels of actual differ from expected by at most tolerance each;
/// the failure names both colours.
::testing::AssertionResult NearColour(const Rgba& expected, const Rgba& actual, int tolerance = 2);

} // namespace TAVRO::Test
