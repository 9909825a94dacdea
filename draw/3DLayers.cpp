#include "draw/3DDrawToolsImp.h"

#include "draw/LayerChildOrder.h"
#include "draw/SceneNodeRemoval.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <vector>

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
    Ogre::SceneManager* scene = HostSceneManager();
    bool result = true;
    // In the order their nodes stand below the layer node, which is about the order they were
    // made in and so the order of their memory: OGRE's objects, scattered in any other order,
    // cost a cache miss at every step.
    const std::vector<DrawingRecord*> inOrder = DrawingsInChildOrder(layer);
    // Taken out whole first: whatever the host does meanwhile, it finds none of them, and no
    // drawing node is then looked for among the layer's children.
    GuidMap<DrawingRecord> drawings;
    drawings.swap(layer.drawings);
    layer.children.clear();
    layer.node->removeAllChildren();
    if (!tree_.index.empty()) {
        for (const auto& entry : drawings) {
            tree_.index.erase(entry.first);
        }
    }
    for (DrawingRecord* drawing : inOrder) {
        if (!DestroyDrawingObjects(*drawing, scene)) {
            result = false;
        }
    }
    // Then, in key order, those that stood elsewhere; the others have no node any more.
    for (auto& entry : drawings) {
        if (!DestroyDrawingObjects(entry.second, scene)) {
            result = false;
        }
    }
    if (scene == nullptr || !DestroySceneNode(*scene, *layer.node)) {
        result = false;
    }
    layer.node = nullptr;
    layer.childrenKnown = true;
    return result;
}

} // namespace TAVRO::APP::System
