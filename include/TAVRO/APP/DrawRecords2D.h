#pragma once

// The records that plug-ins hand to the 2D drawing service (I2DDrawTools) to create and place
// screen elements.
//
// Anchors: an element of width w and height h is placed so that its anchor lies at (x, y), with
// y growing downwards. 0 top left, 1 top centre, 2 top right, 3 middle left, 4 centre, 5 middle
// right, 6 bottom left, 7 bottom centre, 8 bottom right; any other value centres the element.

#include <TAVRO/APP/ColourRecords.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TAVRO::APP::System {

// The anchors of ScreenTextDesc::anchor and ScreenImageDesc::anchor (see above).
enum ScreenAnchor : int32_t {
    kAnchorTopLeft = 0,
    kAnchorTopCentre = 1,
    kAnchorTopRight = 2,
    kAnchorMiddleLeft = 3,
    kAnchorCentre = 4,
    kAnchorMiddleRight = 5,
    kAnchorBottomLeft = 6,
    kAnchorBottomCentre = 7,
    kAnchorBottomRight = 8,
};

// A text label. x and y are fractions of the view's width and height; the element takes the
// pixel size of the texture the host renders the text into, from `textSize` (the font height)
// and `textAspect` (the width of a character against its height). `text` must not be empty.
struct ScreenTextDesc {
    double x = 0.0;
    double y = 0.0;
    std::string text;
    double textSize = 16.0;
    double textAspect = 1.0;
    ColourBytes background{0, 0, 0, 0};
    int32_t anchor = 0;
};

// An image element, or the placement of a camera element. `pixels` holds pixelWidth x
// pixelHeight 32-bit pixels, 0xAARRGGBB (see PixelFromBytes in DrawRecords3D.h), row by row from
// the top (not read for camera elements). x, y, width and height
// are fractions of the view.
struct ScreenImageDesc {
    std::vector<uint32_t> pixels;
    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
    double x = 0.0;
    double y = 0.0;
    double height = 0.0;
    double width = 0.0;
    int32_t anchor = 0;
};

} // namespace TAVRO::APP::System
