/*
 * Empties the whole drawing service: first the layers with their drawings, then the root node,
 * then materials, textures and meshes. Drawings go before the resources they use. Failures of
 * single destroy calls are not passed on, and the registries are emptied regardless.
 */
#include "draw/3DDrawToolsImp.h"

#include "draw/SceneNodeRemoval.h"

#include <OgreSceneNode.h>

#include <vector>

namespace TAVRO::APP::System {
namespace {

// Copies the ids so that the loops in ClearAll do not walk a map while the destroy calls may be
// erasing from it.
template <class Record> std::vector<GUID> KeysOf(const GuidMap<Record>& map) {
    std::vector<GUID> keys;
    keys.reserve(map.size());
    for (const auto& entry : map) {
        keys.push_back(entry.first);
    }
    return keys;
}

} // namespace

bool C3DDrawToolsImp::ClearAll() {
    if (tree_.root == nullptr) {
        return true;
    }
    GuidMap<LayerRecord> layers;
    layers.swap(tree_.layers);
    tree_.index.clear();
    if (HostSceneManager() == nullptr) {
        return false;
    }
    tree_.currentLayer = Platform::kNullGuid;
    for (auto& layer : layers) {
        if (layer.second.node != nullptr) {
            DestroyLayerContents(layer.second);
        }
    }
    if (Ogre::SceneManager* scene = HostSceneManager()) {
        DestroySceneNode(*scene, *tree_.root);
    }
    tree_.root = nullptr;

    // Unset first, so the current id never names a material that the loop has already destroyed.
    resources_.currentMaterial = Platform::kNullGuid;
    for (const GUID& id : KeysOf(resources_.materials)) {
        DestroyMaterial(&id);
    }
    resources_.materials.clear();
    for (const GUID& id : KeysOf(resources_.textures)) {
        DestroyTexture(&id);
    }
    resources_.textures.clear();
    for (const GUID& id : KeysOf(resources_.meshes)) {
        DestroyMesh(&id);
    }
    resources_.meshes.clear();
    return true;
}

} // namespace TAVRO::APP::System
