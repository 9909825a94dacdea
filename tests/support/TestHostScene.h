#pragma once

#include "host/reference/HostScene.h"
#include "support/OgreFixture.h"

namespace TAVRO::Test {

// The test OGRE's scene, main camera, viewport and window as the reference host works on them.
inline Host::HostScene TestHostScene(TestOgre& ogre) {
    Host::HostScene scene;
    scene.sceneManager = ogre.sceneManager();
    scene.camera = ogre.camera();
    scene.cameraNode = ogre.camera()->getParentSceneNode();
    scene.viewport = ogre.viewport();
    scene.window = ogre.window();
    return scene;
}

} // namespace TAVRO::Test
