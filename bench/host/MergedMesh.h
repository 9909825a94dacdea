#pragma once

#include "host/SceneGeometry.h"

#include <string>

namespace Ogre {
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace TAVRO::Bench {

// Puts every section of `geometry` into one OGRE mesh `name` (one submesh per section, with the
// section's material and, on the entity, its render queue) and shows an entity of it on a new
// child of the scene's root node, which is returned. Null, with the reason in `error`, when
// OGRE fails.
Ogre::SceneNode* ShowMergedMesh(Ogre::SceneManager& scene, const SceneGeometry& geometry,
                                const std::string& name, std::string& error);

} // namespace TAVRO::Bench
