#include "draw/3DDrawToolsImp.h"

#include "draw/SceneNodeRemoval.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace TAVRO::APP::System {

bool C3DDrawToolsImp::HasLayer(const GUID* id) {
    return id != nullptr && tree_.layers.count(*id) != 0;
}

bool C3DDrawToolsImp::CreateLayer(GUID* id, bool makeCurrent) {
    if (id == nullptr) {
        return false;
    }
    Ogre::SceneNode* root = DrawingRoot();
    if (root == nullptr) {
        return false;
    }
    if (Platform::IsNullGuid(*id)) {
        *id = Platform::NewGuid();
        if (Platform::IsNullGuid(*id)) {
            return false;
        }
    } else if (tree_.layers.count(*id) != 0) {
        return false;
    }
    // Named by its id, so that it can be removed, and measured or scaled by the host, by name.
    Ogre::SceneNode* node = nullptr;
    try {
        node = root->createChildSceneNode(Platform::GuidToString(*id), Ogre::Vector3::ZERO,
                                          Ogre::Quaternion::IDENTITY);
    } catch (const Ogre::Exception&) {
        return false;
    }
    if (node == nullptr) {
        return false;
    }
    LayerRecord& layer = tree_.layers[*id];
    layer.id = *id;
    layer.node = node;
    if (makeCurrent) {
        tree_.currentLayer = *id;
    }
    return true;
}

bool C3DDrawToolsImp::GetCurrentLayer(GUID* id) {
    if (id == nullptr || !HasLayer(&tree_.currentLayer)) {
        return false;
    }
    *id = tree_.currentLayer;
    return true;
}

bool C3DDrawToolsImp::SetCurrentLayer(const GUID* id) {
    if (!HasLayer(id)) {
        return false;
    }
    tree_.currentLayer = *id;
    return true;
}

bool C3DDrawToolsImp::DestroyLayer(const GUID* id) {
    if (id == nullptr || HostSceneManager() == nullptr || DrawingRoot() == nullptr) {
        return false;
    }
    auto found = tree_.layers.find(*id);
    if (found == tree_.layers.end()) {
        return false;
    }
    LayerRecord layer = std::move(found->second);
    tree_.layers.erase(found);
    return DestroyLayerContents(layer);
}

bool C3DDrawToolsImp::DestroyLayerContents(LayerRecord& layer) {
    if (layer.node == nullptr) {
        return true;
    }
    bool result = true;
    // Taken out whole first: whatever the host does meanwhile, it finds none of them, and no
    // drawing node is then looked for among the layer's children.
    GuidMap<DrawingRecord> drawings;
    drawings.swap(layer.drawings);
    layer.node->removeAllChildren();
    for (auto& entry : drawings) {
        tree_.index.erase(entry.first);
        if (!DestroyDrawingObjects(entry.second)) {
            result = false;
        }
    }
    Ogre::SceneManager* scene = HostSceneManager();
    if (scene == nullptr || !DestroySceneNode(*scene, *layer.node)) {
        result = false;
    }
    layer.node = nullptr;
    layer.drawings.clear();
    return result;
}

} // namespace TAVRO::APP::System
