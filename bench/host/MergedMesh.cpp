/*
 * Turns scene geometry into a single OGRE mesh with a section for each of its materials' runs of
 * corners, and shows it under the root node. The sections pass through a temporary manual object,
 * which is dropped once the mesh exists. An OGRE exception on the way becomes an error text and a
 * null result.
 */
#include "host/MergedMesh.h"

#include <Ogre.h>

namespace TAVRO::Bench {
namespace {

void AddSection(Ogre::ManualObject& object, const SceneSection& section) {
    object.begin(section.material, section.type, section.materialGroup);
    object.estimateVertexCount(section.corners.size());
    object.estimateIndexCount(section.corners.size());
    for (const SceneCorner& corner : section.corners) {
        object.position(corner.position);
        object.normal(corner.normal);
        object.textureCoord(corner.uv);
    }
    // Corners are not shared, so index i simply names vertex i; three corners give 0, 1, 2.
    for (uint32_t i = 0; i < section.corners.size(); ++i) {
        object.index(i);
    }
    object.end();
}

} // namespace

Ogre::SceneNode* ShowMergedMesh(Ogre::SceneManager& scene, const SceneGeometry& geometry,
                                const std::string& name, std::string& error) {
    try {
        Ogre::ManualObject* object = scene.createManualObject(name + "Source");
        for (const SceneSection& section : geometry.sections) {
            AddSection(*object, section);
        }
        object->convertToMesh(name);
        scene.destroyManualObject(object);
        Ogre::Entity* entity = scene.createEntity(name, name);
        for (std::size_t i = 0; i < geometry.sections.size(); ++i) {
            // Render queues belong to the entity's parts and not to the mesh, so they are set
            // here. Matching by index relies on one submesh per section, in the same order.
            entity->getSubEntity(i)->setRenderQueueGroup(geometry.sections[i].renderQueue);
        }
        Ogre::SceneNode* node = scene.getRootSceneNode()->createChildSceneNode();
        node->attachObject(entity);
        return node;
    } catch (const Ogre::Exception& e) {
        error = std::string("the merged mesh could not be made: ") + e.what();
        return nullptr;
    }
}

} // namespace TAVRO::Bench
