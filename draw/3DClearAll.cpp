#include "draw/3DDrawToolsImp.h"

#include "draw/SceneNodeRemoval.h"

#include <OgreSceneNode.h>

#include <vector>

namespace TAVRO::APP::System {
namespace {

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
    if (drawingRoot_ == nullptr) {
        return true;
    }
    GuidMap<LayerRecord> layers;
    layers.swap(layers_);
    drawingIndex_.clear();
    if (HostSceneManager() == nullptr) {
        return false;
    }
    currentLayer_ = Platform::kNullGuid;
    for (auto& layer : layers) {
        if (layer.second.node != nullptr) {
            DestroyLayerContents(layer.second);
        }
    }
    if (Ogre::SceneManager* scene = HostSceneManager()) {
        DestroySceneNode(*scene, *drawingRoot_);
    }
    drawingRoot_ = nullptr;

    currentMaterial_ = Platform::kNullGuid;
    for (const GUID& id : KeysOf(materials_)) {
        DestroyMaterial(&id);
    }
    materials_.clear();
    for (const GUID& id : KeysOf(textures_)) {
        DestroyTexture(&id);
    }
    textures_.clear();
    for (const GUID& id : KeysOf(meshes_)) {
        DestroyMesh(&id);
    }
    meshes_.clear();
    return true;
}

} // namespace TAVRO::APP::System
