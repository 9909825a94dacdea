#include "draw/SceneNodeRemoval.h"

#include <OgreException.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace TAVRO::APP::System {

bool DestroySceneNode(Ogre::SceneManager& scene, Ogre::SceneNode& node) {
    try {
        node.removeAndDestroyAllChildren();
        // Not removeAndDestroyChild(SceneNode*): it passes the child's place on in 16 bits and,
        // past 65,536 children, destroys another node.
        if (Ogre::SceneNode* parent = node.getParentSceneNode()) {
            parent->removeChild(&node);
        }
        scene.destroySceneNode(&node);
        return true;
    } catch (const Ogre::Exception&) {
        return false;
    }
}

} // namespace TAVRO::APP::System
