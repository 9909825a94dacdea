#include "draw/OverlayElementList.h"

#include <OgreMatrix4.h>
#include <OgreOverlayContainer.h>

#include <iterator>
#include <new>

namespace TAVRO::APP::System {
namespace {

// The overlay's own list. Ogre::Overlay hands it out read-only only; it is an ordinary member of
// the overlay, changed here the way add2D and remove2D change it.
Ogre::Overlay::OverlayContainerList& ListOf(Ogre::Overlay& overlay) {
    return const_cast<Ogre::Overlay::OverlayContainerList&>(overlay.get2DElements());
}

// The z-order add2D's re-numbering gives an element appended to the overlay's list: the
// overlay's base for an empty list, else the number after those the last element and its
// children use.
Ogre::ushort NextZOrder(Ogre::Overlay& overlay) {
    const Ogre::Overlay::OverlayContainerList& list = overlay.get2DElements();
    if (list.empty()) {
        return static_cast<Ogre::ushort>(overlay.getZOrder() * 100.0f);
    }
    Ogre::OverlayContainer* last = list.back();
    // Re-numbering the last element from its own number changes nothing and answers the next.
    return last->_notifyZOrder(last->getZOrder());
}

} // namespace

bool OverlayElementList::Add(Ogre::Overlay& overlay, Ogre::OverlayContainer& container) {
    const Ogre::ushort zOrder = NextZOrder(overlay);
    Ogre::Overlay::OverlayContainerList& list = ListOf(overlay);
    try {
        const auto placed = places_.emplace(&container, Place{&overlay, list.end()});
        if (!placed.second) {
            return false;
        }
        try {
            list.push_back(&container);
        } catch (const std::bad_alloc&) {
            places_.erase(placed.first);
            return false;
        }
        placed.first->second.position = std::prev(list.end());
    } catch (const std::bad_alloc&) {
        return false;
    }
    // What add2D tells the container, in its order, with its own number in place of the
    // re-numbering of the whole list.
    container._notifyParent(nullptr, &overlay);
    container._notifyZOrder(zOrder);
    Ogre::Matrix4 transform;
    overlay._getWorldTransforms(&transform);
    container._notifyWorldTransforms(transform);
    container._notifyViewport();
    return true;
}

void OverlayElementList::Remove(Ogre::Overlay& overlay, Ogre::OverlayContainer& container) {
    const auto found = places_.find(&container);
    if (found == places_.end() || found->second.overlay != &overlay) {
        overlay.remove2D(&container);
        return;
    }
    ListOf(overlay).erase(found->second.position);
    places_.erase(found);
    container._notifyParent(nullptr, nullptr);
}

} // namespace TAVRO::APP::System
