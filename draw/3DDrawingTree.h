#pragma once

#include "draw/OgreResourceCollector.h"

#include <TAVRO/PLATFORM/Guid.h>

#include <cstddef>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Ogre {
class SceneNode;
} // namespace Ogre

namespace TAVRO::APP::System {

template <class Value> using GuidMap = std::map<GUID, Value, Platform::GuidOrder>;

// The drawing tree of the 3D drawing service: the root node "AppDrawingsRoot", the layers below it
// with their drawings, the current layer, and where each drawing is. OGRE owns the nodes; the
// records hold ids and pointers to them.
struct DrawingTree {
    struct DrawingRecord {
        GUID id{};
        Ogre::SceneNode* node = nullptr;
        // Set only for model drawings: what the host made while loading the model.
        std::unique_ptr<COgreResourceCollector_I3DDrawTools_DrawingsNode> collector;
        // Where `node` stands among its layer node's children, while the layer's `children`
        // know it (see LayerChildOrder.h).
        std::size_t place = 0;
    };
    struct LayerRecord {
        GUID id{};
        Ogre::SceneNode* node = nullptr;
        GuidMap<DrawingRecord> drawings;
        // The layer node's children in OGRE's order as the drawings they are, null for a child
        // that is none of the layer's drawings; empty and not `childrenKnown` once that order
        // is lost, until rebuilt (see LayerChildOrder.h).
        std::vector<DrawingRecord*> children;
        bool childrenKnown = true;
    };
    // Where a registered drawing is: its layer and its record (map nodes do not move). Drawing
    // ids are unique across layers, so the index finds what a walk through the layers in key
    // order would find, without the walk.
    struct DrawingPlace {
        GUID layer{};
        DrawingRecord* record = nullptr;
    };
    struct GuidHash {
        std::size_t operator()(const GUID& id) const {
            return static_cast<std::size_t>(Platform::GuidData4Value(id) ^ id.Data1);
        }
    };

    Ogre::SceneNode* root = nullptr;
    GuidMap<LayerRecord> layers;
    GUID currentLayer{};
    std::unordered_map<GUID, DrawingPlace, GuidHash> index;
};

} // namespace TAVRO::APP::System
