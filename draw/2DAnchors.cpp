#include "draw/2DAnchors.h"

namespace TAVRO::APP::System {

ElementCorner AnchoredCorner(int32_t anchor, double x, double y, double width, double height) {
    // Column 0, 1, 2: the anchor at the left edge, the middle or the right edge; the row
    // likewise from the top.
    int column = 1;
    int row = 1;
    if (anchor >= 0 && anchor <= 8) {
        column = anchor % 3;
        row = anchor / 3;
    }
    return ElementCorner{x - width * column / 2.0, y - height * row / 2.0};
}

} // namespace TAVRO::APP::System
