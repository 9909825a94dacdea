#pragma once

// The model reader's side of a load: a model file read into plain geometry.

#include "host/models/ConfinedFiles.h"
#include "host/models/ModelGeometry.h"
#include "host/models/ReaderLimits.h"
#include "host/models/reader/TextureSet.h"

#include <string>

struct aiMaterial;
struct aiScene;

namespace TAVRO::Host::Models {

// The model file at `path` (see ImportModel for the formats), every file it names read through
// the model's folder. False, with `why`, for a file that cannot be read or has no triangles.
bool ReadModelFile(const std::string& path, const ReaderLimits& limits, ModelGeometry& geometry,
                   std::string& why);

// The same for an OGRE ".mesh" file, read by OGRE's serializer.
bool ReadOgreMeshModel(const ModelFolder& folder, const std::string& path, ModelGeometry& geometry,
                       std::string& why);

// The same for a file Assimp reads.
bool ReadAssimpModel(const ModelFolder& folder, const std::string& path, TextureSet& textures,
                     ModelGeometry& geometry, std::string& why);

// The settings of `material` of `file`, its diffuse texture from `textures`. False, with `why`,
// when the texture would take the model past its texture budget.
bool ReadAssimpMaterial(const aiScene& file, const aiMaterial& material, const ModelFolder& folder,
                        TextureSet& textures, ModelMaterial& made, std::string& why);

// Replaces each face of `file`'s meshes with more than kLargePolygonCorners corners by the
// triangles of the project's triangulation (a face it cannot triangulate stays as it is).
void TriangulateLargePolygons(aiScene& file);

} // namespace TAVRO::Host::Models
