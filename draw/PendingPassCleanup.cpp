#include "draw/PendingPassCleanup.h"

#include <OgrePass.h>
#include <OgreRenderQueue.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

namespace TAVRO::APP::System {

void PendingPassCleanup::MaterialChanged() {
    if (++changed_ < interval_) {
        return;
    }
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    if (root == nullptr || root->_getCurrentSceneManager() != nullptr) {
        // Without OGRE there is nothing to clean; while a scene renders, its queue holds passes.
        return;
    }
    changed_ = 0;
    const Ogre::SceneManagerEnumerator::Instances& scenes = root->getSceneManagers();
    if (scenes.empty()) {
        // No render queue can hold a pass.
        Ogre::Pass::processPendingPassUpdates();
        return;
    }
    // Clears the queues of all scene managers, then deletes and rehashes the pending passes.
    scenes.begin()->second->getRenderQueue()->clear();
}

} // namespace TAVRO::APP::System
