#pragma once

#include "draw/OgreResourceCollector.h"

#include <TAVRO/PLATFORM/Guid.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <tsl/robin_map.h>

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
        // The record's node, here too so that the transforms and node operations find it with
        // one lookup and no visit to the record.
        Ogre::SceneNode* node = nullptr;
    };
    struct GuidHash {
        std::size_t operator()(const GUID& id) const {
            // The two halves as they lie (only consistency matters, not the byte order), mixed
            // so that every byte reaches the low bits that pick the slot: ids a caller makes
            // may differ in one byte only.
            std::uint64_t halves[2];
            std::memcpy(halves, &id, sizeof halves);
            const std::uint64_t mixed = (halves[0] ^ halves[1]) * 0x9E3779B97F4A7C15ull;
            return static_cast<std::size_t>(mixed ^ (mixed >> 32));
        }
    };

    Ogre::SceneNode* root = nullptr;
    GuidMap<LayerRecord> layers;
    GUID currentLayer{};
    // Open addressing: a lookup reads one slot where a node-based map follows two pointers.
    tsl::robin_map<GUID, DrawingPlace, GuidHash, std::equal_to<GUID>,
                   std::allocator<std::pair<GUID, DrawingPlace>>, true>
        index;
};

} // namespace TAVRO::APP::System
