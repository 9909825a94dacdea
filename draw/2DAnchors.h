#pragma once

#include <cstdint>

namespace TAVRO::APP::System {

// The left and top edges of a screen element.
struct ElementCorner {
    double left = 0.0;
    double top = 0.0;
};

// Where an element of `width` x `height` goes so that its anchor lies at (x, y), y growing
// downwards: 0 top left, 1 top centre, 2 top right, 3 middle left, 4 centre, 5 middle right,
// 6 bottom left, 7 bottom centre, 8 bottom right. Any other anchor centres the element.
ElementCorner AnchoredCorner(int32_t anchor, double x, double y, double width, double height);

// Whether OGRE can be given these edges and this size: every number finite in single precision.
// An element is placed whole or not at all.
bool Placeable(const ElementCorner& corner, double width, double height);

} // namespace TAVRO::APP::System
