#pragma once

// Whether OGRE can hold a part of the scene where it now stands. OGRE keeps every position,
// scale, orientation and bounding box in single precision and fails an assertion on a box it
// cannot form (an infinite or not-a-number corner, or an extent that overflows), which ends the
// program at the next render or bounds query. The checks here run in double precision on the
// nodes' own values; of OGRE's derived state they read only the parent's (which the values under
// test do not change), so that they can be made before OGRE computes anything from those values.

#include <OgreQuaternion.h>
#include <OgreVector.h>

namespace Ogre {
class AxisAlignedBox;
class Node;
class SceneNode;
} // namespace Ogre

namespace TAVRO::APP::System {

// A node's own values, relative to its parent. The orientation need not be of unit length: OGRE
// normalises what it is given, and the checks take it as normalised.
struct LocalPlacement {
    Ogre::Vector3 position;
    Ogre::Vector3 scale;
    Ogre::Quaternion orientation;

    static LocalPlacement Of(const Ogre::Node& node);
};

// True when `node` and every node below it have a finite position, scale and orientation, both
// their own and derived (composed with their parents' up to the scene root), that single
// precision holds, and every object attached to them has a bounding box that single precision
// holds, both as the object's own box and carried into the scene's frame.
bool PlacementRepresentable(const Ogre::SceneNode& node);
// The same test for `node` given `local` in place of its own values: whether it can be given
// them. The node and OGRE's derived state are not touched.
bool PlacementRepresentable(const Ogre::SceneNode& node, const LocalPlacement& local);

// True when `box` (a finite box) can be formed and transformed by OGRE: finite corners whose
// sums and differences stay within single precision. A null or infinite box counts as
// representable (OGRE does not compute with its corners).
bool BoxRepresentable(const Ogre::AxisAlignedBox& box);

} // namespace TAVRO::APP::System
