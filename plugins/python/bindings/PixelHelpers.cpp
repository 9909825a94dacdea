/*
 * Gives Python the packing and unpacking of 32-bit pixels, using the shift constants and the
 * packing function of the C++ side, so that both agree on where each byte sits.
 */
#include "bindings/Bindings.h"

#include <TAVRO/APP/DrawRecords3D.h>

#include <cstdint>
#include <string>

namespace py = pybind11;

namespace TAVRO::Python {

void BindPixelHelpers(py::module_& m) {
    namespace App = APP::System;
    m.attr("PIXEL_ALPHA_SHIFT") = App::kPixelAlphaShift;
    m.attr("PIXEL_RED_SHIFT") = App::kPixelRedShift;
    m.attr("PIXEL_GREEN_SHIFT") = App::kPixelGreenShift;
    m.attr("PIXEL_BLUE_SHIFT") = App::kPixelBlueShift;
    m.def(
        "pixel_from_bytes",
        [](int red, int green, int blue, int alpha) {
            // The arguments arrive as int so that 256 or -1 gets as far as this check and is named
            // in the ValueError; the casts below alone would turn 256 into 0.
            for (const int byte : {red, green, blue, alpha}) {
                if (byte < 0 || byte > 255) {
                    throw py::value_error("a pixel's bytes are 0 to 255, not " +
                                          std::to_string(byte));
                }
            }
            return App::PixelFromBytes(static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                                       static_cast<uint8_t>(blue), static_cast<uint8_t>(alpha));
        },
        py::arg("red"), py::arg("green"), py::arg("blue"), py::arg("alpha") = 255,
        "The pixel 0xAARRGGBB of textures and screen images from its bytes (each 0 to 255; alpha "
        "255 is opaque). Raises ValueError for a byte out of range.");
    m.def(
        "pixel_bytes",
        [](uint32_t pixel) {
            // Red comes first and alpha last, unlike in the number itself: 0xFF102030 gives (16,
            // 32, 48, 255), which can be passed to pixel_from_bytes in that order.
            return py::make_tuple(
                (pixel >> App::kPixelRedShift) & 0xFFu, (pixel >> App::kPixelGreenShift) & 0xFFu,
                (pixel >> App::kPixelBlueShift) & 0xFFu, (pixel >> App::kPixelAlphaShift) & 0xFFu);
        },
        py::arg("pixel"), "The bytes (red, green, blue, alpha) of the pixel 0xAARRGGBB.");
}

} // namespace TAVRO::Python
