/*
 * Hides, scales, measures and outlines layers and drawings. Each public operation turns an id into
 * a scene node through LayerNode or DrawingNode and hands it to a helper shared by both kinds. An
 * unknown id becomes a null node, which the helpers answer with false, so the operations need no
 * checks of their own.
 */
#include "draw/3DDrawToolsImp.h"

#include "draw/SinglePrecisionPlacement.h"
#include "services/Services.h"

#include <TAVRO/APP/IAppHost.h>

#include <OgreAxisAlignedBox.h>
#include <OgreSceneNode.h>

namespace TAVRO::APP::System {
namespace {

// The host's bounds of `node` written to min and max; nothing written on false.
bool NodeBounds(Ogre::SceneNode* node, Point3* min, Point3* max) {
    IAppHost* host = Services::CurrentHost();
    if (node == nullptr || host == nullptr || min == nullptr || max == nullptr) {
        return false;
    }
    Ogre::AxisAlignedBox bounds;
    if (!host->GetNodeBounds(node, bounds)) {
        return false;
    }
    const Ogre::Vector3& low = bounds.getMinimum();
    const Ogre::Vector3& high = bounds.getMaximum();
    *min = Point3{low.x, low.y, low.z};
    *max = Point3{high.x, high.y, high.z};
    return true;
}

// The host's answer; a factor that leaves the node or what is below it where OGRE cannot hold
// it (see SinglePrecisionPlacement.h) is taken back and answers false.
bool NodeFactor(Ogre::SceneNode* node, double value) {
    IAppHost* host = Services::CurrentHost();
    if (node == nullptr || host == nullptr) {
        return false;
    }
    // A copy, not a reference: getScale refers to the node's own value, which the host is about to
    // change.
    const Ogre::Vector3 scale = node->getScale();
    // The host finds the node by name, so this relies on nodes being named by their ids.
    if (!host->ApplyNodeFactor(node->getName(), value)) {
        return false;
    }
    // Checked only after the host has applied the factor, because the resulting scale is the
    // host's doing. If a node scaled 2 ends up out of range, it goes back to 2; only the scale is
    // restored.
    if (!PlacementRepresentable(*node)) {
        node->setScale(scale);
        return false;
    }
    return true;
}

bool Hide(Ogre::SceneNode* node, bool hide) {
    if (node == nullptr) {
        return false;
    }
    // The second argument passes the setting on to all nodes below. Showing a layer therefore also
    // shows drawings that had been hidden one by one.
    node->setVisible(!hide, true);
    return true;
}

bool ShowBox(Ogre::SceneNode* node, bool show) {
    if (node == nullptr) {
        return false;
    }
    node->showBoundingBox(show);
    return true;
}

} // namespace

// Asks for the drawing root first, so without a root no layer is found even if its record exists.
Ogre::SceneNode* C3DDrawToolsImp::LayerNode(const GUID* id) {
    if (id == nullptr || DrawingRoot() == nullptr) {
        return nullptr;
    }
    auto found = tree_.layers.find(*id);
    return found != tree_.layers.end() ? found->second.node : nullptr;
}

Ogre::SceneNode* C3DDrawToolsImp::DrawingNode(const GUID* id) {
    if (id == nullptr) {
        return nullptr;
    }
    // The index keeps a copy of the node pointer, so it must lose its entry whenever a drawing is
    // destroyed; otherwise a dead node would be returned here.
    auto found = tree_.index.find(*id);
    return found != tree_.index.end() ? found->second.node : nullptr;
}

bool C3DDrawToolsImp::HideLayer(const GUID* id, bool hide) {
    return Hide(LayerNode(id), hide);
}

bool C3DDrawToolsImp::HideDrawing(const GUID* id, bool hide) {
    return Hide(DrawingNode(id), hide);
}

// The factor acts on the layer's node, so it also scales the drawings below it.
bool C3DDrawToolsImp::SetLayerFactor(const GUID* id, double value) {
    return NodeFactor(LayerNode(id), value);
}

bool C3DDrawToolsImp::SetDrawingFactor(const GUID* id, double value) {
    return NodeFactor(DrawingNode(id), value);
}

bool C3DDrawToolsImp::GetLayerBounds(const GUID* id, Point3* min, Point3* max) {
    return NodeBounds(LayerNode(id), min, max);
}

bool C3DDrawToolsImp::GetDrawingBounds(const GUID* id, Point3* min, Point3* max) {
    return NodeBounds(DrawingNode(id), min, max);
}

bool C3DDrawToolsImp::ShowLayerBoundingBox(const GUID* id, bool show) {
    return ShowBox(LayerNode(id), show);
}

bool C3DDrawToolsImp::ShowDrawingBoundingBox(const GUID* id, bool show) {
    return ShowBox(DrawingNode(id), show);
}

} // namespace TAVRO::APP::System
