/*
 * Carries a drawing from its empty node to its removal. BeginDrawing claims an id and makes the
 * node, the caller fills it, and then either RegisterDrawing records it or AbandonDrawing takes it
 * away. A registered drawing is held twice, as a record in its layer and as an index entry
 * pointing at that record, and both must be added and removed together. DestroyDrawing takes the
 * record out of both before the OGRE objects are destroyed.
 */
#include "draw/3DDrawToolsImp.h"

#include "draw/LayerChildOrder.h"
#include "draw/SceneNodeRemoval.h"

#include <OgreMovableObject.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <new>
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

} // namespace

// Looks in the index, not through the layers. The pointer leads into the layer's own map, so it is
// good only until that drawing is erased and relies on the map not moving its entries.
C3DDrawToolsImp::DrawingRecord* C3DDrawToolsImp::FindDrawing(const GUID& id) {
    auto found = tree_.index.find(id);
    return found != tree_.index.end() ? found->second.record : nullptr;
}

// The node, id and caller's id in `start` are set only on success, so AbandonDrawing does nothing
// with a start that failed here.
bool C3DDrawToolsImp::BeginDrawing(GUID* id, bool needMaterial, DrawingStart& start) {
    if (id == nullptr || DrawingRoot() == nullptr || Platform::IsNullGuid(tree_.currentLayer)) {
        return false;
    }
    if (needMaterial && Platform::IsNullGuid(resources_.currentMaterial)) {
        return false;
    }
    // A null id asks for a new one; any other is used as given, provided no layer has a drawing
    // under it. The caller's variable is not written until RegisterDrawing.
    GUID claimed = *id;
    if (Platform::IsNullGuid(claimed)) {
        claimed = Platform::NewGuid();
        if (Platform::IsNullGuid(claimed)) {
            return false;
        }
    } else if (FindDrawing(claimed) != nullptr) {
        return false;
    }
    auto layer = tree_.layers.find(tree_.currentLayer);
    if (layer == tree_.layers.end() || layer->second.node == nullptr) {
        return false;
    }
    // Named by its id, so that it can be removed, and scaled by the host, by name. A scene node
    // of that name elsewhere (a layer with the same id, say) makes OGRE refuse the name.
    Ogre::SceneNode* node = nullptr;
    try {
        start.name = Platform::GuidToString(claimed);
        node = layer->second.node->createChildSceneNode(start.name, Ogre::Vector3::ZERO,
                                                        Ogre::Quaternion::IDENTITY);
    } catch (const Ogre::Exception&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (node == nullptr) {
        return false;
    }
    start.id = claimed;
    start.callerId = id;
    start.layerNode = layer->second.node;
    start.node = node;
    return true;
}

bool C3DDrawToolsImp::RegisterDrawing(
    const DrawingStart& start,
    std::unique_ptr<COgreResourceCollector_I3DDrawTools_DrawingsNode> collector) {
    // Files the drawing under the layer that is current now, so the current layer must not change
    // or be destroyed between BeginDrawing and this call; otherwise record and node would belong
    // to different layers.
    LayerRecord& layer = tree_.layers.at(tree_.currentLayer);
    auto placed = layer.drawings.end();
    try {
        // If this allocation fails, `placed` is still end(), which tells the handler that there is
        // no record to erase.
        placed = layer.drawings.try_emplace(start.id).first;
        DrawingRecord& drawing = placed->second;
        drawing.id = start.id;
        drawing.node = start.node;
        tree_.index[start.id] = DrawingPlace{tree_.currentLayer, &drawing, start.node};
        drawing.collector = std::move(collector);
        NoteDrawingNode(layer, drawing);
    } catch (const std::bad_alloc&) {
        // Whatever step ran out of memory, neither the layer nor the index keeps the drawing.
        tree_.index.erase(start.id);
        if (placed != layer.drawings.end()) {
            layer.drawings.erase(placed);
        }
        return false;
    }
    if (start.callerId != nullptr) {
        *start.callerId = start.id;
    }
    return true;
}

void C3DDrawToolsImp::AbandonDrawing(const DrawingStart& start) {
    if (start.node == nullptr) {
        return;
    }
    Ogre::SceneManager* scene = HostSceneManager();
    // Copied first because detachAllObjects empties the node's own list, and the objects have to
    // be detached before they are destroyed one by one. An exception from one object is swallowed
    // so that the rest and the node still go.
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
    if (scene != nullptr) {
        DestroySceneNode(*scene, *start.node);
    }
}

bool C3DDrawToolsImp::DestroyDrawingObjects(DrawingRecord& record) {
    return DestroyDrawingObjects(record, HostSceneManager());
}

// A record without a node counts as already destroyed and gives true. A failure to destroy one
// object or the node only turns the result false; the remaining steps still run.
bool C3DDrawToolsImp::DestroyDrawingObjects(DrawingRecord& record, Ogre::SceneManager* scene) {
    if (record.node == nullptr) {
        return true;
    }
    if (scene == nullptr) {
        return false;
    }
    bool result = true;
    const std::vector<Ogre::MovableObject*> objects = AttachedObjects(*record.node);
    record.node->detachAllObjects();
    // With a collector the attached objects are only detached here and their destruction is left
    // to it; the loop below must not run as well, or an object could be destroyed twice.
    if (record.collector) {
        // Only what the host recorded is destroyed; its own success does not count here.
        record.collector->ReleaseRecorded();
        record.collector.reset();
    } else {
        for (Ogre::MovableObject* object : objects) {
            try {
                scene->destroyMovableObject(object);
            } catch (...) {
                result = false;
            }
        }
    }
    if (!DestroySceneNode(*scene, *record.node)) {
        result = false;
    }
    record.node = nullptr;
    return result;
}

bool C3DDrawToolsImp::DestroyDrawing(const GUID* id) {
    if (id == nullptr) {
        return false;
    }
    auto place = tree_.index.find(*id);
    if (place == tree_.index.end()) {
        return false;
    }
    // The layer is looked up before the index entry is erased, since erasing it invalidates
    // `place`.
    auto layer = tree_.layers.find(place->second.layer);
    tree_.index.erase(place);
    if (layer == tree_.layers.end()) {
        return false;
    }
    auto found = layer->second.drawings.find(*id);
    if (found == layer->second.drawings.end()) {
        return false;
    }
    // Off its layer by its place among the layer's children first: removing a node by pointer
    // searches all its siblings. Without a scene manager nothing is touched.
    Ogre::SceneManager* scene = HostSceneManager();
    if (scene != nullptr) {
        TakeDrawingNodeOff(layer->second, found->second);
    } else {
        ForgetDrawing(layer->second, found->second);
    }
    // Moved out before the erase, because the record owns the collector and knows the node, and
    // both are still needed below. Without a scene manager the result is false for a drawing with
    // a node, yet its record is gone.
    DrawingRecord drawing = std::move(found->second);
    layer->second.drawings.erase(found);
    return DestroyDrawingObjects(drawing, scene);
}

} // namespace TAVRO::APP::System
