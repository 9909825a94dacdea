#pragma once

// OGRE without a render system for the model fuzz targets: its managers, buffers in system
// memory, one scene. Models are built, held and removed exactly as on a rendering host.

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

namespace fuzz {

inline Ogre::SceneManager& HeadlessScene() {
    static Ogre::SceneManager* scene = [] {
        // Left standing until the process ends.
        auto* logs = new Ogre::LogManager();
        logs->createLog("fuzz", true, false, true);
        auto* root = new Ogre::Root("", "", "");
        new Ogre::DefaultHardwareBufferManager();
        Ogre::MaterialManager::getSingleton().initialise();
        return root->createSceneManager();
    }();
    return *scene;
}

} // namespace fuzz
