/*
 * Reads a model file through Assimp and turns the scene into flat arrays of geometry plus a list
 * of materials. ReadAssimpModel loads and validates the file, has large polygons split, then lets
 * Assimp do the remaining steps. It next checks the positions, makes the materials that drawn
 * meshes use, and last builds one part per mesh, since parts refer to materials by their index in
 * the result. Failures return false with a reason in `why`; geometry gathered up to then is not
 * taken back.
 */
#include "host/models/reader/ConfinedIoSystem.h"
#include "host/models/reader/ModelReading.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cmath>

namespace TAVRO::Host::Models {
namespace {

// Triangles only, with normals, in the frame of the file's root node (the node tree flattened),
// texture coordinates turned to OGRE's top-left origin. The data is checked for consistency
// first, before the large polygons are triangulated.
constexpr unsigned kImportSteps = aiProcess_Triangulate | aiProcess_GenSmoothNormals |
                                  aiProcess_JoinIdenticalVertices | aiProcess_SortByPType |
                                  aiProcess_PreTransformVertices | aiProcess_FlipUVs |
                                  aiProcess_ValidateDataStructure;

// Looks at counts and the primitive flag only, not at the faces, so a mesh that passes can still
// yield no usable triangle in PartOf.
bool HasTriangles(const aiMesh& mesh) {
    return mesh.mNumVertices > 0 && mesh.mNumFaces > 0 &&
           (mesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE) != 0;
}

// Whether every position of `mesh` is finite: OGRE's bounding boxes fail an assertion on one that
// is not.
bool FinitePositions(const aiMesh& mesh) {
    for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
        const aiVector3D& p = mesh.mVertices[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            return false;
        }
    }
    return true;
}

ModelPart PartOf(const aiMesh& mesh, std::uint32_t material) {
    ModelPart part;
    part.material = material;
    const unsigned count = mesh.mNumVertices;
    part.positions.reserve(std::size_t(count) * 3);
    for (unsigned i = 0; i < count; ++i) {
        const aiVector3D& p = mesh.mVertices[i];
        part.positions.insert(part.positions.end(), {p.x, p.y, p.z});
    }
    // Normals and texture coordinates stay empty when the mesh has none; otherwise they run
    // parallel to the positions, one entry per vertex.
    if (mesh.HasNormals()) {
        part.normals.reserve(std::size_t(count) * 3);
        for (unsigned i = 0; i < count; ++i) {
            const aiVector3D& n = mesh.mNormals[i];
            part.normals.insert(part.normals.end(), {n.x, n.y, n.z});
        }
    }
    if (mesh.HasTextureCoords(0)) {
        part.uvs.reserve(std::size_t(count) * 2);
        for (unsigned i = 0; i < count; ++i) {
            const aiVector3D& uv = mesh.mTextureCoords[0][i];
            part.uvs.insert(part.uvs.end(), {uv.x, uv.y});
        }
    }
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        // A face that is not a triangle, or that points past the vertices, is left out, so every
        // index in the part is below its vertex count.
        if (face.mNumIndices == 3 && face.mIndices[0] < count && face.mIndices[1] < count &&
            face.mIndices[2] < count) {
            part.indices.insert(part.indices.end(),
                                {face.mIndices[0], face.mIndices[1], face.mIndices[2]});
        }
    }
    return part;
}

} // namespace

bool ReadAssimpModel(const ModelFolder& folder, const std::string& path, TextureSet& textures,
                     ModelGeometry& geometry, std::string& why) {
    Assimp::Importer importer;
    // The raw pointer is kept to ask for the first refusal after a failed read. It stays valid as
    // long as the importer lives and must not be deleted here.
    auto* files = new ConfinedIoSystem(folder);
    importer.SetIOHandler(files); // the importer owns it from here
    // Points and lines are dropped: a drawing shows surfaces.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE,
                                aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    // Reading happens in two stages so that our own triangulation sees validated data and gets to
    // the large polygons before aiProcess_Triangulate does. Passing all steps here would leave
    // them to Assimp.
    const aiScene* read = importer.ReadFile(path, aiProcess_ValidateDataStructure);
    if (read != nullptr) {
        TriangulateLargePolygons(const_cast<aiScene&>(*read));
        read = importer.ApplyPostProcessing(kImportSteps);
    }
    if (read == nullptr || (read->mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0) {
        why = read == nullptr ? std::string(importer.GetErrorString()) : "the file is incomplete";
        // A refused file is often the real cause behind a general parser error, so it is added in
        // brackets, or stands alone when Assimp gave no message.
        if (!files->FirstRefusal().empty()) {
            why += why.empty() ? files->FirstRefusal() : " (" + files->FirstRefusal() + ")";
        }
        if (why.empty()) {
            why = "Assimp cannot read it";
        }
        return false;
    }
    const aiScene& file = *read;
    bool anyTriangles = false;
    for (unsigned m = 0; m < file.mNumMeshes; ++m) {
        const aiMesh& mesh = *file.mMeshes[m];
        // Meshes without triangles are not checked, because they make no part and their positions
        // go nowhere.
        if (HasTriangles(mesh) && !FinitePositions(mesh)) {
            why = "it has positions that are not finite";
            return false;
        }
        anyTriangles = anyTriangles || HasTriangles(mesh);
    }
    if (!anyTriangles) {
        why = "it has no triangles";
        return false;
    }

    // One material of the model for each material of the file that a mesh uses.
    std::vector<std::uint32_t> materialOf(file.mNumMaterials, kNoMaterial);
    // Meshes using materials 2, 0 and 2 give two entries: materialOf[2] is 0, materialOf[0] is 1,
    // and the third mesh is skipped as already served. Materials used by no triangle mesh are not
    // read, so their textures cost nothing.
    for (unsigned m = 0; m < file.mNumMeshes; ++m) {
        const aiMesh& mesh = *file.mMeshes[m];
        const unsigned index = mesh.mMaterialIndex;
        if (!HasTriangles(mesh) || index >= file.mNumMaterials ||
            materialOf[index] != kNoMaterial) {
            continue;
        }
        ModelMaterial material;
        if (!ReadAssimpMaterial(file, *file.mMaterials[index], folder, textures, material, why)) {
            return false;
        }
        // Taken before the push, the size is the index the new material will get.
        materialOf[index] = static_cast<std::uint32_t>(geometry.materials.size());
        geometry.materials.push_back(material);
    }
    for (unsigned m = 0; m < file.mNumMeshes; ++m) {
        const aiMesh& mesh = *file.mMeshes[m];
        if (!HasTriangles(mesh)) {
            continue;
        }
        // An index outside the file's materials leaves the part with kNoMaterial instead of
        // failing the load.
        const std::uint32_t material =
            mesh.mMaterialIndex < materialOf.size() ? materialOf[mesh.mMaterialIndex] : kNoMaterial;
        ModelPart part = PartOf(mesh, material);
        if (!part.indices.empty()) {
            geometry.parts.push_back(std::move(part));
        }
    }
    // Needed besides the earlier test, since PartOf may have dropped each face of the meshes that
    // looked drawable.
    if (geometry.parts.empty()) {
        why = "it has no triangles";
        return false;
    }
    return true;
}

} // namespace TAVRO::Host::Models
