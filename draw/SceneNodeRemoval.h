#pragma once

namespace Ogre {
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace TAVRO::APP::System {

// Takes `node` out of its parent and destroys it with the nodes below it (their objects stay,
// detached), all by pointer: finding a node by name walks its parent's children one by one,
// which makes emptying a crowded layer quadratic. False when OGRE refuses.
bool DestroySceneNode(Ogre::SceneManager& scene, Ogre::SceneNode& node);

} // namespace TAVRO::APP::System
