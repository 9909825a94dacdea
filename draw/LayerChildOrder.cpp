/*
 * Mirrors the child list of a layer's OGRE node in a parallel vector: entry i is the record of the
 * drawing whose node is child i, or null for a child that is none of the layer's drawings, and
 * each listed drawing keeps its own index. A new node is appended to the mirror, and a removal
 * repeats OGRE's move of the last child into the freed place. A mismatch noticed on the way drops
 * the whole mirror, and the next removal or listing builds it again from the node.
 */
#include "draw/LayerChildOrder.h"

#include <OgreException.h>
#include <OgreSceneNode.h>

#include <cstddef>
#include <limits>
#include <new>
#include <unordered_map>

namespace TAVRO::APP::System {
namespace {

using DrawingRecord = DrawingTree::DrawingRecord;
using LayerRecord = DrawingTree::LayerRecord;

// Node::removeChild takes a place in 16 bits.
constexpr std::size_t kLastShortPlace = std::numeric_limits<unsigned short>::max();

// A constant-time test that compares counts only; for a removal, StandsAtItsPlace looks at the
// node itself.
bool InStep(const LayerRecord& layer) {
    return layer.childrenKnown && layer.node != nullptr &&
           layer.children.size() == layer.node->getChildren().size();
}

void Forget(LayerRecord& layer) {
    layer.children.clear();
    layer.childrenKnown = false;
}

// Builds the record from the layer node's children and the layer's map; false, the record
// forgotten, when memory runs out.
bool Rebuild(LayerRecord& layer) {
    Forget(layer);
    if (layer.node == nullptr) {
        return false;
    }
    try {
        // Leads from a node back to its record, so that the walk over the children needs no search
        // through the drawings for each child.
        std::unordered_map<const Ogre::Node*, DrawingRecord*> byNode;
        byNode.reserve(layer.drawings.size());
        for (auto& entry : layer.drawings) {
            if (entry.second.node != nullptr) {
                byNode.emplace(entry.second.node, &entry.second);
            }
        }
        const Ogre::Node::ChildNodeMap& nodes = layer.node->getChildren();
        layer.children.reserve(nodes.size());
        for (std::size_t place = 0; place < nodes.size(); ++place) {
            auto found = byNode.find(nodes[place]);
            DrawingRecord* drawing = found != byNode.end() ? found->second : nullptr;
            if (drawing != nullptr) {
                drawing->place = place;
            }
            // A child without a drawing still takes an entry, as null, because the indices must
            // keep matching OGRE's.
            layer.children.push_back(drawing);
        }
    } catch (const std::bad_alloc&) {
        Forget(layer);
        return false;
    }
    // Set last, so that a build cut short by an exception never counts as known.
    layer.childrenKnown = true;
    return true;
}

// Call it only after InStep or Rebuild has returned true: the bounds test covers the mirror, and
// the node's own list is indexed on the strength of the two being equally long.
bool StandsAtItsPlace(const LayerRecord& layer, const DrawingRecord& drawing) {
    return drawing.place < layer.children.size() && layer.children[drawing.place] == &drawing &&
           layer.node->getChildren()[drawing.place] == drawing.node;
}

} // namespace

void NoteDrawingNode(LayerRecord& layer, DrawingRecord& drawing) {
    // A forgotten record stays forgotten: it is rebuilt on next need, with this drawing in it.
    if (!layer.childrenKnown || layer.node == nullptr) {
        return;
    }
    const Ogre::Node::ChildNodeMap& nodes = layer.node->getChildren();
    // The new node must be the last child and the only one not yet mirrored: with 4 entries, the
    // layer node must now have exactly 5 children.
    if (nodes.empty() || nodes.back() != drawing.node ||
        nodes.size() != layer.children.size() + 1) {
        Forget(layer);
        return;
    }
    try {
        layer.children.push_back(&drawing);
        drawing.place = layer.children.size() - 1;
    } catch (const std::bad_alloc&) {
        Forget(layer);
    }
}

void ForgetDrawing(LayerRecord& layer, DrawingRecord& drawing) {
    // Every drawing the record holds stands at its own place in it.
    if (drawing.place < layer.children.size() && layer.children[drawing.place] == &drawing) {
        // The whole mirror goes, as its entry would otherwise point to a record that is about to
        // leave the layer's map.
        Forget(layer);
    }
}

void TakeDrawingNodeOff(LayerRecord& layer, DrawingRecord& drawing) {
    if (drawing.node == nullptr || layer.node == nullptr ||
        drawing.node->getParent() != layer.node) {
        // There is nothing to detach here, but the mirror may still list the drawing.
        ForgetDrawing(layer, drawing);
        return;
    }
    const std::size_t place = drawing.place;
    try {
        if ((!InStep(layer) || !StandsAtItsPlace(layer, drawing)) &&
            (!Rebuild(layer) || !StandsAtItsPlace(layer, drawing))) {
            Forget(layer);
            layer.node->removeChild(drawing.node);
            return;
        }
        if (place <= kLastShortPlace) {
            layer.node->removeChild(static_cast<unsigned short>(place));
        } else {
            layer.node->removeChild(drawing.node);
        }
    } catch (const Ogre::Exception&) {
        // A listener of the node refused; whatever OGRE did, the order is no longer known, and
        // the node's destruction takes it off wherever it is.
        Forget(layer);
        return;
    }
    // Where OGRE put its last child.
    layer.children[place] = layer.children.back();
    layer.children.pop_back();
    const Ogre::Node::ChildNodeMap& nodes = layer.node->getChildren();
    // With children A, B, C, D and place 1, the mirror now reads A, D, C, so D's place goes from 3
    // to 1. Had the last child been taken, place would equal the new size and nothing would have
    // moved.
    if (place < layer.children.size()) {
        DrawingRecord* moved = layer.children[place];
        if (moved != nullptr) {
            moved->place = place;
        }
        if (nodes.size() != layer.children.size() ||
            (moved != nullptr && nodes[place] != moved->node)) {
            Forget(layer);
        }
    } else if (nodes.size() != layer.children.size()) {
        Forget(layer);
    }
}

std::vector<DrawingRecord*> DrawingsInChildOrder(LayerRecord& layer) {
    std::vector<DrawingRecord*> drawings;
    // An empty result can therefore also mean that the layer has no node or that memory ran out.
    if (!InStep(layer) && !Rebuild(layer)) {
        return drawings;
    }
    try {
        drawings.reserve(layer.children.size());
        for (DrawingRecord* drawing : layer.children) {
            if (drawing != nullptr) {
                drawings.push_back(drawing);
            }
        }
    } catch (const std::bad_alloc&) {
        drawings.clear();
    }
    return drawings;
}

} // namespace TAVRO::APP::System
