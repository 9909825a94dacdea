#include "draw/3DDrawToolsImp.h"

#include <OgreMovableObject.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <vector>

namespace TAVRO::APP::System {
namespace {

// Every object attached to `node`, null entries left out.
std::vector<Ogre::MovableObject*> AttachedObjects(Ogre::SceneNode& node) {
    std::vector<Ogre::MovableObject*> objects;
    for (Ogre::MovableObject* object : node.getAttachedObjects()) {
        if (object != nullptr) {
            objects.push_back(object);
        }
    }
    return objects;
}

// Removes `node` (with what hangs below it) from its parent by its name; false when OGRE
// refuses.
bool RemoveFromParent(Ogre::SceneNode& node) {
    Ogre::SceneNode* parent = node.getParentSceneNode();
    if (parent == nullptr) {
        return true;
    }
    try {
        parent->removeAndDestroyChild(node.getName());
        return true;
    } catch (const Ogre::Exception&) {
        return false;
    }
}

} // namespace

C3DDrawToolsImp::DrawingRecord* C3DDrawToolsImp::FindDrawing(const GUID& id) {
    auto found = drawingIndex_.find(id);
    return found != drawingIndex_.end() ? found->second.record : nullptr;
}

bool C3DDrawToolsImp::BeginDrawing(GUID* id, bool needMaterial, DrawingStart& start) {
    if (id == nullptr || DrawingRoot() == nullptr || Platform::IsNullGuid(currentLayer_)) {
        return false;
    }
    if (needMaterial && Platform::IsNullGuid(currentMaterial_)) {
        return false;
    }
    if (Platform::IsNullGuid(*id)) {
        *id = Platform::NewGuid();
        if (Platform::IsNullGuid(*id)) {
            return false;
        }
    } else if (FindDrawing(*id) != nullptr) {
        return false;
    }
    auto layer = layers_.find(currentLayer_);
    if (layer == layers_.end() || layer->second.node == nullptr) {
        return false;
    }
    // Named by its id, so that it can be removed, and scaled by the host, by name. A scene node
    // of that name elsewhere (a layer with the same id, say) makes OGRE refuse the name.
    Ogre::SceneNode* node = nullptr;
    try {
        node = layer->second.node->createChildSceneNode(
            Platform::GuidToString(*id), Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    } catch (const Ogre::Exception&) {
        return false;
    }
    if (node == nullptr) {
        return false;
    }
    start.id = *id;
    start.layerNode = layer->second.node;
    start.node = node;
    return true;
}

void C3DDrawToolsImp::RegisterDrawing(
    const DrawingStart& start,
    std::unique_ptr<COgreResourceCollector_I3DDrawTools_DrawingsNode> collector) {
    LayerRecord& layer = layers_.at(currentLayer_);
    DrawingRecord& drawing = layer.drawings[start.id];
    drawing.id = start.id;
    drawing.node = start.node;
    drawing.collector = std::move(collector);
    drawingIndex_[start.id] = DrawingPlace{currentLayer_, &drawing};
}

void C3DDrawToolsImp::AbandonDrawing(const DrawingStart& start) {
    if (start.node == nullptr) {
        return;
    }
    Ogre::SceneManager* scene = HostSceneManager();
    const std::vector<Ogre::MovableObject*> objects = AttachedObjects(*start.node);
    start.node->detachAllObjects();
    if (scene != nullptr) {
        for (Ogre::MovableObject* object : objects) {
            try {
                scene->destroyMovableObject(object);
            } catch (...) {
            }
        }
    }
    RemoveFromParent(*start.node);
}

bool C3DDrawToolsImp::DestroyDrawingObjects(DrawingRecord& record) {
    if (record.node == nullptr) {
        return true;
    }
    Ogre::SceneManager* scene = HostSceneManager();
    if (scene == nullptr) {
        return false;
    }
    bool result = true;
    const std::vector<Ogre::MovableObject*> objects = AttachedObjects(*record.node);
    record.node->detachAllObjects();
    if (record.collector) {
        // Only what the host recorded is destroyed; its own success does not count here.
        record.collector->ReleaseRecorded();
        try {
            record.collector.reset();
        } catch (...) {
        }
    } else {
        for (Ogre::MovableObject* object : objects) {
            try {
                scene->destroyMovableObject(object);
            } catch (...) {
                result = false;
            }
        }
    }
    if (!RemoveFromParent(*record.node)) {
        result = false;
    }
    record.node = nullptr;
    return result;
}

bool C3DDrawToolsImp::DestroyDrawing(const GUID* id) {
    if (id == nullptr) {
        return false;
    }
    auto place = drawingIndex_.find(*id);
    if (place == drawingIndex_.end()) {
        return false;
    }
    auto layer = layers_.find(place->second.layer);
    drawingIndex_.erase(place);
    if (layer == layers_.end()) {
        return false;
    }
    auto found = layer->second.drawings.find(*id);
    if (found == layer->second.drawings.end()) {
        return false;
    }
    DrawingRecord drawing = std::move(found->second);
    layer->second.drawings.erase(found);
    return DestroyDrawingObjects(drawing);
}

} // namespace TAVRO::APP::System
