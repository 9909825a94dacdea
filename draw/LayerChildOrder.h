#pragma once

#include "draw/3DDrawingTree.h"

#include <vector>

namespace TAVRO::APP::System {

// Keeps a layer's record of where its drawings' nodes stand among the layer node's children
// (DrawingTree::LayerRecord::children), so that a drawing's node comes off the layer node by its
// place rather than by a search through every sibling. OGRE fills the place a child leaves with
// its last child; the record follows it. When the children change behind the record's back it is
// rebuilt, in time linear in the layer, on next need.

// Notes `drawing`, whose node was just made as the layer node's last child; never throws.
void NoteDrawingNode(DrawingTree::LayerRecord& layer, DrawingTree::DrawingRecord& drawing);

// Takes `drawing`'s node off the layer node when it is still a child of it (otherwise leaves the
// node where it is) and drops the drawing from the record. Called while the drawing's record is
// still in the layer's map, before it leaves it.
void TakeDrawingNodeOff(DrawingTree::LayerRecord& layer, DrawingTree::DrawingRecord& drawing);

// Drops `drawing` from the record without touching OGRE, before its record leaves the layer's
// map.
void ForgetDrawing(DrawingTree::LayerRecord& layer, DrawingTree::DrawingRecord& drawing);

// The layer's drawings that stand among its node's children, in the children's order (roughly
// the order the drawings were made in); those of its drawings elsewhere are not listed.
std::vector<DrawingTree::DrawingRecord*> DrawingsInChildOrder(DrawingTree::LayerRecord& layer);

} // namespace TAVRO::APP::System
