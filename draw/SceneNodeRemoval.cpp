#include "draw/SceneNodeRemoval.h"

#include <OgreException.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <cstddef>
#include <limits>

namespace TAVRO::APP::System {
namespace {

// Node::removeChild takes a place in 16 bits.
constexpr std::size_t kShortPlaces = std::size_t(std::numeric_limits<unsigned short>::max()) + 1;

} // namespace

bool DestroySceneNode(Ogre::SceneManager& scene, Ogre::SceneNode& node) {
    try {
        node.removeAndDestroyAllChildren();
        // Not removeAndDestroyChild(SceneNode*): it passes the child's place on in 16 bits and,
        // past 65,536 children, destroys another node.
        if (Ogre::SceneNode* parent = node.getParentSceneNode()) {
            // The last child, as a node just made is, comes off by its place without a search.
            const Ogre::Node::ChildNodeMap& siblings = parent->getChildren();
            if (!siblings.empty() && siblings.back() == &node && siblings.size() <= kShortPlaces) {
                parent->removeChild(static_cast<unsigned short>(siblings.size() - 1));
            } else {
                parent->removeChild(&node);
            }
        }
        scene.destroySceneNode(&node);
        return true;
    } catch (const Ogre::Exception&) {
        return false;
    }
}

} // namespace TAVRO::APP::System
