#pragma once

#include "host/models/ReaderLimits.h"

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

// What the host tells its user about one load: why it failed, or what the model lacks.
struct ImportReport {
    std::string failure;
    std::vector<std::string> warnings;
};

// Loads the model file at `path` into `node` as one entity of one new mesh, in resource group
// `group`. OGRE's own ".mesh" files are read by OGRE's serializer (the materials they name are
// used when OGRE has them; skeletons and animations are not kept). Wavefront OBJ (with its MTL),
// glTF 2.0 (".gltf", ".glb"), PLY, STL and COLLADA (".dae") files are read by Assimp: one
// submesh per mesh of the file, placed as the file's node tree places it, with its normals (made
// when the file has none) and first texture coordinates, and one material per material of the
// file from its colours, opacity and diffuse texture. Textures are read with OGRE's image codecs,
// from data embedded in the file or from image files in the model's folder or below it; each
// image once, however many materials use it. Each texture carries every mip level, made on the
// CPU as for textures from pixels (TextureMipmaps::kFull).
//
// The file is read by the model reader program (ReaderProcess.h) in a process of its own within
// `limits`, and every file it opens (the model, its material libraries, buffers and images) is a
// regular file inside the folder of the model (links resolved). What comes back is checked
// before OGRE sees it.
//
// On true, `made` lists what was made, and `report.warnings` what the model lacks (a texture that
// cannot be read or decoded leaves its material untextured). False for a file that cannot be
// read, a format not listed above, a model without triangles, one whose textures need more than
// the limit's pixels, or a reader that crashed or went past the limits; then `report.failure`
// says why, nothing of this load is left in OGRE and `made` is empty.
bool ImportModel(Ogre::SceneManager& scene, Ogre::SceneNode& node, const std::string& path,
                 const std::string& group, ImportedModel& made, ImportReport& report,
                 const ReaderLimits& limits = ReaderLimits{});

// Destroys the entities and removes the meshes, materials and textures in `made` (each on its
// own, whatever the others do), and empties it.
void RemoveImported(Ogre::SceneManager& scene, ImportedModel& made);

} // namespace TAVRO::Host::Models
