#pragma once

#include <OgreRenderOperation.h>
#include <OgreVector.h>

#include <cstddef>
#include <string>
#include <vector>

namespace Ogre {
class SceneNode;
}

namespace TAVRO::Bench {

// One corner of a primitive as the scene shows it: position and normal in the scene's frame,
// and the first texture coordinate.
struct SceneCorner {
    Ogre::Vector3 position;
    Ogre::Vector3 normal;
    Ogre::Vector2 uv;
};

// The primitives the scene draws with one material in one render queue: triangles (three
// corners each) or line segments (two corners each).
struct SceneSection {
    std::string material;
    std::string materialGroup;
    Ogre::RenderOperation::OperationType type = Ogre::RenderOperation::OT_TRIANGLE_LIST;
    Ogre::uint8 renderQueue = 0;
    std::vector<SceneCorner> corners;
};

// What a part of the scene draws, read back from OGRE: the primitives of the render operations
// of its manual objects and entities, in the scene's frame, gathered by material, render queue
// and kind of primitive.
struct SceneGeometry {
    std::vector<SceneSection> sections;
    // How many render operations drew them.
    std::size_t renderOperations = 0;

    std::size_t Triangles() const;
    std::size_t Lines() const;
};

// Reads the geometry of every visible manual object and entity attached at or below `node`:
// each render operation's vertex and index buffers, through its renderable's world transform.
// False, with the reason in `error`, for an attached object of another kind than those, cameras
// and lights, or a render operation that is not a triangle or line list.
bool ReadSceneGeometry(Ogre::SceneNode& node, SceneGeometry& geometry, std::string& error);

} // namespace TAVRO::Bench
