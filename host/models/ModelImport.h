#pragma once

#include <string>
#include <vector>

namespace Ogre {
class Entity;
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace TAVRO::Host::Models {

// Everything one model load made in OGRE, each under a name of its own.
struct ImportedModel {
    std::vector<Ogre::Entity*> entities;
    std::vector<std::string> meshes;
    std::vector<std::string> materials;
    std::vector<std::string> textures;
};

// Loads the model file at `path` into `node` as one entity of one new mesh, in resource group
// `group`. OGRE's own ".mesh" files are read by OGRE (the materials and skeleton they name are
// used when OGRE has them). Wavefront OBJ (with its MTL), glTF 2.0 (".gltf",
// ".glb"), PLY, STL and COLLADA (".dae") files are read by Assimp: one submesh per mesh of the
// file, placed as the file's node tree places it, with its normals (made when the file has
// none) and first texture coordinates, and one material per material of the file from its
// colours, opacity and diffuse texture. Textures are read with OGRE's image codecs, from data
// embedded in the file or from image files in the model's folder or below it.
//
// On true, `made` lists what was made. False for a file that cannot be read, a format not
// listed above, or a model without triangles; then nothing of this load is left in OGRE and
// `made` is empty. A texture that cannot be read only leaves its material untextured.
bool ImportModel(Ogre::SceneManager& scene, Ogre::SceneNode& node, const std::string& path,
                 const std::string& group, ImportedModel& made);

// Destroys the entities and removes the meshes, materials and textures in `made` (each on its
// own, whatever the others do), and empties it.
void RemoveImported(Ogre::SceneManager& scene, ImportedModel& made);

} // namespace TAVRO::Host::Models
