#include "draw/3DDrawToolsImp.h"

#include "services/ScopedHostHelpers.h"
#include "services/Services.h"

#include <TAVRO/APP/IAppHost.h>

#include <OgreEntity.h>
#include <OgreSceneNode.h>

#include <new>

namespace TAVRO::APP::System {
namespace {

// Makes `collector` the host's current resource collector for the scope's lifetime, then puts
// back the one that was current before.
class CollectorScope {
public:
    CollectorScope(IAppHost& host, IOgreResourceCollector* collector)
        : host_(host), saved_(host.GetResourceCollector()) {
        host_.SetResourceCollector(collector);
    }
    ~CollectorScope() { host_.SetResourceCollector(saved_); }
    CollectorScope(const CollectorScope&) = delete;
    CollectorScope& operator=(const CollectorScope&) = delete;

private:
    IAppHost& host_;
    IOgreResourceCollector* saved_;
};

} // namespace

bool C3DDrawToolsImp::LoadModelDrawing(std::string path, GUID* id) {
    DrawingStart start;
    if (!BeginDrawing(id, false, start)) {
        return false;
    }
    IAppHost* host = Services::CurrentHost();
    std::string resolved;
    if (host == nullptr || !host->ResolveModelPath(path, resolved)) {
        AbandonDrawing(start);
        return false;
    }
    bool loaded = false;
    std::unique_ptr<COgreResourceCollector_I3DDrawTools_DrawingsNode> collector;
    {
        ScopedRenderStyleUser renderStyle;
        ScopedTexMapUser texMap;
        ScopedWaitingSkip skipWaiting;
        ScopedProgressTraceOff shieldOff;
        collector.reset(new (std::nothrow) COgreResourceCollector_I3DDrawTools_DrawingsNode);
        if (collector) {
            CollectorScope scope(*host, collector.get());
            try {
                loaded = host->LoadModelIntoNode(path, resolved, start.node, 0);
            } catch (...) {
                // A host's exception ends the load like a refusal; it does not reach the caller.
                loaded = false;
            }
        }
    }
    if (!loaded) {
        collector.reset();
        AbandonDrawing(start);
        return false;
    }
    // What the host made stands in the scene and is queued as its materials ask; a model whose
    // box single precision cannot hold is taken down again.
    if (!Placeable(start, "LoadModelDrawing")) {
        DrawingRecord made;
        made.id = start.id;
        made.node = start.node;
        made.collector = std::move(collector);
        DestroyDrawingObjects(made);
        return false;
    }
    QueueModelEntities(*start.node, *host);
    if (!RegisterDrawing(start, std::move(collector))) {
        AbandonDrawing(start);
        return false;
    }
    return true;
}

void C3DDrawToolsImp::QueueModelEntities(Ogre::SceneNode& node, IAppHost& host) const {
    for (Ogre::MovableObject* object : node.getAttachedObjects()) {
        if (auto* entity = dynamic_cast<Ogre::Entity*>(object)) {
            entity->setRenderQueueGroup(EntityRenderQueue(*entity, host));
        }
    }
    for (Ogre::Node* child : node.getChildren()) {
        if (auto* sceneNode = dynamic_cast<Ogre::SceneNode*>(child)) {
            QueueModelEntities(*sceneNode, host);
        }
    }
}

} // namespace TAVRO::APP::System
