#pragma once

#include <OgreOverlay.h>

#include <unordered_map>

namespace Ogre {
class OverlayContainer;
} // namespace Ogre

namespace TAVRO::APP::System {

// Puts containers into an overlay's list of top-level elements and takes them out again in
// constant time. Ogre::Overlay::add2D and remove2D re-number the z-order of every element of the
// overlay on each call (and remove2D searches the list), which makes filling or emptying a
// crowded layer quadratic. Here a new container goes to the end of the list with the z-order
// following the last one's, exactly where add2D would put it, and leaves through the position
// kept when it came; the others keep their numbers (a gap is no change of stacking order, and the
// overlay's next full re-numbering closes it). The elements stay top-level elements of the
// overlay in creation order, as add2D leaves them.
//
// Each container must stay in its overlay until Remove takes it out: a container that OGRE or
// anyone else removes or re-adds in between leaves a stale position here.
class OverlayElementList {
public:
    // Appends `container` to `overlay` as add2D does; false, nothing changed, when it is already
    // listed here or memory runs out.
    bool Add(Ogre::Overlay& overlay, Ogre::OverlayContainer& container);

    // Takes `container` out of `overlay` and tells it that it has no overlay any more. A
    // container not put there by Add leaves through Ogre::Overlay::remove2D.
    void Remove(Ogre::Overlay& overlay, Ogre::OverlayContainer& container);

private:
    using Position = Ogre::Overlay::OverlayContainerList::iterator;
    struct Place {
        Ogre::Overlay* overlay = nullptr;
        Position position;
    };
    std::unordered_map<Ogre::OverlayContainer*, Place> places_;
};

} // namespace TAVRO::APP::System
