#pragma once

// The steps of a model load, shared by ModelImport.cpp and the readers of each kind of file.

#include "host/models/ModelImport.h"

#include <OgreMesh.h>

#include <cstdint>
#include <string>
#include <vector>

struct aiMaterial;
struct aiScene;

namespace TAVRO::Host::Models {

// Files larger than this are not read: a model or texture of a desktop scene stays well below.
constexpr std::uintmax_t kMaxModelFileBytes = 256u * 1024u * 1024u;

// The bytes of the regular file at `path`; false for a missing, unreadable or too large file.
bool ReadFileBytes(const std::string& path, std::vector<unsigned char>& bytes);

// The OGRE mesh `meshName` read from the ".mesh" file at `path`, its name added to `made`;
// null when the file cannot be read.
Ogre::MeshPtr ReadOgreMeshFile(const std::string& path, const std::string& meshName,
                               const std::string& group, ImportedModel& made);

// The OGRE mesh `meshName` built from the file at `path` read by Assimp, with its materials
// and textures (named from `prefix`), every name added to `made`; null when the file cannot be
// read or has no triangles.
Ogre::MeshPtr ReadAssimpFile(Ogre::SceneManager& scene, const std::string& path,
                             const std::string& prefix, const std::string& meshName,
                             const std::string& group, ImportedModel& made);

// Makes the OGRE material `name` from the colours, opacity and diffuse texture of `material`
// of `file`, the texture read from the folder `folder`; names are added to `made`.
void MakeAssimpMaterial(const aiScene& file, const aiMaterial& material, const std::string& folder,
                        const std::string& name, const std::string& group, ImportedModel& made);

// The OGRE texture `name` from the image data in `bytes`, in the image format `extension`
// ("png", "jpg", ...); false, and no texture, when OGRE cannot read it.
bool MakeTextureFromImageBytes(const std::vector<unsigned char>& bytes,
                               const std::string& extension, const std::string& name,
                               const std::string& group);

// The image file named `reference` by a model in `folder`: a relative reference inside the
// folder (or below it) as it stands, anything else by its file name in the folder. Empty for an
// empty reference.
std::string TexturePathInFolder(const std::string& folder, const std::string& reference);

// `text` in lower case (ASCII letters only).
std::string AsciiLower(std::string text);

} // namespace TAVRO::Host::Models
