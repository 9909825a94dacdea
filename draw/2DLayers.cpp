/*
 * Keeps the named layers, which are OGRE overlays registered in `layers_`, and the name of the
 * current one, onto which new elements go. BeginElement asks GetCurrentOverlay for its target, and
 * that call goes through GetCurrentLayer, which creates the default layer when it is needed.
 * Destroying a layer first destroys the elements registered on it, then the overlay. The current
 * layer is held by name rather than by pointer, so it is looked up again at each use.
 */
#include "draw/2DDrawToolsImp.h"

#include <OgreOverlay.h>
#include <OgreOverlayManager.h>

namespace TAVRO::APP::System {
namespace {

const char* const kDefaultLayerName = "DefaultLayer";
// Layers sit above OGRE's own overlays: a layer's z-order is this plus the value asked for.
const unsigned short kLayerZOrderBase = 200;

} // namespace

bool C2DDrawToolsImp::HasLayer(std::string name) {
    return layers_.count(name) != 0;
}

bool C2DDrawToolsImp::GetOverlay(std::string name, Ogre::Overlay** overlay) {
    if (overlay == nullptr) {
        return false;
    }
    *overlay = nullptr;
    const auto found = layers_.find(name);
    if (found == layers_.end()) {
        return false;
    }
    *overlay = found->second;
    return true;
}

bool C2DDrawToolsImp::CreateLayer(std::string name, bool makeCurrent, uint8_t zOrder) {
    if (name.empty()) {
        return false;
    }
    // An existing layer counts as success and is left as it is: neither makeCurrent nor zOrder is
    // applied to it.
    if (HasLayer(name)) {
        return true;
    }
    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    if (overlays == nullptr) {
        return false;
    }
    Ogre::Overlay* overlay = nullptr;
    try {
        overlay = overlays->create(name);
    } catch (const Ogre::Exception&) {
        // An overlay of that name made by someone else.
        return false;
    }
    if (overlay == nullptr) {
        return false;
    }
    // Has to be registered before SetLayerZOrder, which finds the overlay through `layers_`.
    layers_[name] = overlay;
    if (makeCurrent) {
        currentLayer_ = name;
    }
    const bool ordered = SetLayerZOrder(name, zOrder);
    if (ordered) {
        overlay->show();
    }
    return ordered;
}

bool C2DDrawToolsImp::SetLayerZOrder(std::string name, uint8_t zOrder) {
    const auto found = layers_.find(name);
    if (found == layers_.end() || found->second == nullptr) {
        return false;
    }
    // A zOrder of 0 gives 200 and 255 gives 455, so the sum fits an unsigned short.
    found->second->setZOrder(static_cast<unsigned short>(kLayerZOrderBase + zOrder));
    return true;
}

bool C2DDrawToolsImp::GetCurrentLayer(std::string* name) {
    if (name == nullptr) {
        return false;
    }
    // With no current layer chosen, or the default one, the default layer is created if absent, at
    // the lowest z-order. Any other current layer that is gone is reported as a failure and not
    // replaced.
    if (currentLayer_.empty() || currentLayer_ == kDefaultLayerName) {
        if (!CreateLayer(kDefaultLayerName, false, 0)) {
            return false;
        }
        currentLayer_ = kDefaultLayerName;
    } else if (!HasLayer(currentLayer_)) {
        return false;
    }
    *name = currentLayer_;
    return true;
}

bool C2DDrawToolsImp::SetCurrentLayer(std::string name) {
    if (!HasLayer(name)) {
        return false;
    }
    currentLayer_ = name;
    return true;
}

bool C2DDrawToolsImp::GetCurrentOverlay(Ogre::Overlay** overlay) {
    if (overlay == nullptr) {
        return false;
    }
    *overlay = nullptr;
    std::string name;
    return GetCurrentLayer(&name) && GetOverlay(name, overlay);
}

bool C2DDrawToolsImp::HideLayer(std::string name, bool hide) {
    const auto found = layers_.find(name);
    if (found == layers_.end() || found->second == nullptr) {
        return false;
    }
    if (hide) {
        found->second->hide();
    } else {
        found->second->show();
    }
    return true;
}

// Takes no account of earlier states: showing also brings back layers that HideLayer had hidden.
// The view snapshot therefore restores from its own list instead of calling this with false.
bool C2DDrawToolsImp::HideAllLayers(bool hide) {
    for (const auto& layer : layers_) {
        if (layer.second == nullptr) {
            continue;
        }
        if (hide) {
            layer.second->hide();
        } else {
            layer.second->show();
        }
    }
    return true;
}

bool C2DDrawToolsImp::DestroyLayer(std::string name) {
    const auto found = layers_.find(name);
    if (found == layers_.end() || found->second == nullptr) {
        return false;
    }
    Ogre::Overlay* overlay = found->second;
    // The ids are gathered first because DestroyElements erases from `elements_`, which would
    // invalidate the iterator of this loop.
    std::vector<GUID> ids;
    for (const auto& element : elements_) {
        if (element.second.layer == overlay) {
            ids.push_back(element.first);
        }
    }
    // If an element cannot be destroyed the layer stays, because its overlay still holds that
    // element. Those destroyed before it are gone all the same.
    if (!DestroyElements(ids)) {
        return false;
    }
    // The default layer is emptied but keeps its overlay and its entry, so it can be used again at
    // once.
    if (overlay->getName() != kDefaultLayerName) {
        Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
        if (overlays == nullptr) {
            return false;
        }
        layers_.erase(found);
        try {
            overlays->destroy(overlay);
        } catch (...) {
            return false;
        }
    }
    // Falls back to the default layer, so that later creations have a target instead of a name
    // that no longer exists.
    if (currentLayer_ == name) {
        currentLayer_ = kDefaultLayerName;
    }
    return true;
}

bool C2DDrawToolsImp::DestroyAllLayers() {
    // The names are copied because DestroyLayer erases from `layers_`, which must not happen while
    // it is being iterated.
    std::vector<std::string> names;
    for (const auto& layer : layers_) {
        names.push_back(layer.first);
    }
    bool all = true;
    for (const std::string& name : names) {
        all = DestroyLayer(name) && all;
    }
    return all;
}

} // namespace TAVRO::APP::System
