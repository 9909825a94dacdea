#pragma once

namespace Ogre {
class Camera;
class RenderWindow;
class SceneManager;
class SceneNode;
class Viewport;
} // namespace Ogre

namespace TAVRO::Host {

// The OGRE objects the reference host works on, owned by OGRE (see OgreRuntime). All null for a
// host without a scene.
struct HostScene {
    Ogre::SceneManager* sceneManager = nullptr;
    // The view camera, placed and turned through its own scene node (cameraNode).
    Ogre::Camera* camera = nullptr;
    Ogre::SceneNode* cameraNode = nullptr;
    Ogre::Viewport* viewport = nullptr;
    Ogre::RenderWindow* window = nullptr;
};

} // namespace TAVRO::Host
