#pragma once

namespace TAVRO::APP::System {

// An axis-aligned box of the plane, bounds included.
struct CornerBox {
    double minX, maxX, minY, maxY;
};

} // namespace TAVRO::APP::System
