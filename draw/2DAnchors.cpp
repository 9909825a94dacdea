#include "draw/2DAnchors.h"

#include <TAVRO/APP/DrawRecords2D.h>

#include <cfloat>
#include <cmath>
#include <initializer_list>

namespace TAVRO::APP::System {

ElementCorner AnchoredCorner(int32_t anchor, double x, double y, double width, double height) {
    // Column 0, 1, 2: the anchor at the left edge, the middle or the right edge; the row
    // likewise from the top.
    int column = 1;
    int row = 1;
    if (anchor >= kAnchorTopLeft && anchor <= kAnchorBottomRight) {
        column = anchor % 3;
        row = anchor / 3;
    }
    return ElementCorner{x - width * column / 2.0, y - height * row / 2.0};
}

bool Placeable(const ElementCorner& corner, double width, double height) {
    for (const double value : {corner.left, corner.top, width, height}) {
        if (!(std::fabs(value) <= FLT_MAX)) {
            return false;
        }
    }
    return true;
}

} // namespace TAVRO::APP::System
