/*
 * Reads a model file through Assimp and turns its triangle meshes into one OGRE mesh. The file is
 * checked first, so nothing is made in OGRE for one that is too large, incomplete, without
 * triangles or with a non-finite position. Materials come next, one for each index the triangle
 * meshes use, and then the meshes are fed as sections to a temporary manual object that is
 * converted and destroyed.
 */
#include "host/models/ModelImportSteps.h"

#include <OgreManualObject.h>
#include <OgreSceneManager.h>

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cmath>
#include <filesystem>

namespace TAVRO::Host::Models {
namespace {

// Triangles only, with normals, in the frame of the file's root node (the node tree flattened),
// texture coordinates turned to OGRE's top-left origin, and the data checked for consistency.
constexpr unsigned kImportSteps = aiProcess_Triangulate | aiProcess_GenSmoothNormals |
                                  aiProcess_JoinIdenticalVertices | aiProcess_SortByPType |
                                  aiProcess_PreTransformVertices | aiProcess_FlipUVs |
                                  aiProcess_ValidateDataStructure;

// The primitive type is a bit mask, so a mesh holding other types beside triangles passes too;
// AddSection still checks each face.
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

// One section of `object` from `mesh`, with material `material`.
void AddSection(Ogre::ManualObject& object, const aiMesh& mesh, const std::string& material,
                const std::string& group) {
    object.begin(material, Ogre::RenderOperation::OT_TRIANGLE_LIST, group);
    const bool hasNormals = mesh.HasNormals();
    const bool hasUv = mesh.HasTextureCoords(0);
    for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
        const aiVector3D& p = mesh.mVertices[i];
        // position starts a new vertex, and the normal and texture coordinate that follow belong
        // to it, so it has to come first.
        object.position(p.x, p.y, p.z);
        if (hasNormals) {
            const aiVector3D& n = mesh.mNormals[i];
            object.normal(n.x, n.y, n.z);
        }
        if (hasUv) {
            const aiVector3D& uv = mesh.mTextureCoords[0][i];
            object.textureCoord(uv.x, uv.y);
        }
    }
    // Indices count from the first vertex of the mesh, as OGRE's do from the first vertex of the
    // section, so they pass unchanged.
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices == 3) {
            object.triangle(face.mIndices[0], face.mIndices[1], face.mIndices[2]);
        }
    }
    object.end();
}

} // namespace

Ogre::MeshPtr ReadAssimpFile(Ogre::SceneManager& scene, const std::string& path,
                             const std::string& prefix, const std::string& meshName,
                             const std::string& group, ImportedModel& made) {
    std::error_code error;
    // Both calls report through the error code instead of throwing. A size that cannot be read
    // comes back as the largest uintmax_t with the code set, and is rejected.
    if (!std::filesystem::is_regular_file(path, error) ||
        std::filesystem::file_size(path, error) > kMaxModelFileBytes || error) {
        return Ogre::MeshPtr();
    }
    Assimp::Importer importer;
    // Points and lines are dropped: a drawing shows surfaces.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE,
                                aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    // The importer owns the scene it returns, so `file` and the references into it hold only while
    // `importer` lives.
    const aiScene* file = importer.ReadFile(path, kImportSteps);
    if (file == nullptr || (file->mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0) {
        return Ogre::MeshPtr();
    }
    bool anyTriangles = false;
    // One non-finite position in a triangle mesh rejects the whole file; meshes without triangles
    // are not checked, as they add no section.
    for (unsigned m = 0; m < file->mNumMeshes; ++m) {
        const aiMesh& mesh = *file->mMeshes[m];
        if (HasTriangles(mesh) && !FinitePositions(mesh)) {
            return Ogre::MeshPtr();
        }
        anyTriangles = anyTriangles || HasTriangles(mesh);
    }
    if (!anyTriangles) {
        return Ogre::MeshPtr();
    }

    const std::string folder = std::filesystem::path(path).parent_path().string();
    // Indexed by the file's material index, with an empty name for a material not made. If
    // triangle meshes use materials 2, 0 and 2, names are made for 2 and 0, the third mesh is
    // skipped, and slot 1 stays empty.
    std::vector<std::string> materialNames(file->mNumMaterials);
    for (unsigned m = 0; m < file->mNumMeshes; ++m) {
        const aiMesh& mesh = *file->mMeshes[m];
        const unsigned index = mesh.mMaterialIndex;
        if (!HasTriangles(mesh) || index >= file->mNumMaterials || !materialNames[index].empty()) {
            continue;
        }
        materialNames[index] = prefix + "material/" + std::to_string(index);
        MakeAssimpMaterial(*file, *file->mMaterials[index], folder, materialNames[index], group,
                           made);
    }

    // The sections of a manual object become the submeshes of the mesh; the object itself is
    // only the builder and goes again.
    Ogre::ManualObject* builder = scene.createManualObject(prefix + "builder");
    Ogre::MeshPtr mesh;
    try {
        for (unsigned m = 0; m < file->mNumMeshes; ++m) {
            const aiMesh& part = *file->mMeshes[m];
            if (!HasTriangles(part)) {
                continue;
            }
            // A material index beyond the file's materials gives an empty name, and the section
            // then takes "BaseWhite".
            const std::string material = part.mMaterialIndex < materialNames.size()
                                             ? materialNames[part.mMaterialIndex]
                                             : std::string();
            AddSection(*builder, part, material.empty() ? "BaseWhite" : material, group);
        }
        // Noted before the conversion, so `made` already lists the name if convertToMesh throws
        // part-way.
        made.meshes.push_back(meshName);
        mesh = builder->convertToMesh(meshName, group);
    } catch (...) {
        // The scene would keep the builder after an exception, so it is destroyed here as on the
        // normal path, and the exception goes on to the caller.
        scene.destroyManualObject(builder);
        throw;
    }
    scene.destroyManualObject(builder);
    return mesh;
}

} // namespace TAVRO::Host::Models
