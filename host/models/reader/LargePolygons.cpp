/*
 * Splits big polygon faces of an Assimp scene into triangles, in place. For each mesh, a first
 * pass triangulates the faces above the corner limit and counts the extra faces, and a second pass
 * builds one new face array from the triangles and the untouched faces, which then replaces the
 * old one. The mesh's vertices stay as they are, since the triangles reuse the face's own vertex
 * indices.
 */
#include "host/models/reader/ModelReading.h"

#include "tools/triangulation/PolygonTriangulation.h"

#include <assimp/scene.h>

#include <utility>
#include <vector>

namespace TAVRO::Host::Models {
namespace {

using Triangles = std::vector<TAVRO::APP::System::CornerTriple>;

// The polygon's normal by Newell's method, not normalised.
Geom::Vector3d NewellNormal(const std::vector<Geom::Point3d>& corners) {
    // Each sum gathers one term per edge. The square (0,0), (1,0), (1,1), (0,1) at z = 0 gives z =
    // 2, twice its area, positive as it turns counterclockwise.
    double x = 0, y = 0, z = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Geom::Point3d& a = corners[i];
        const Geom::Point3d& b = corners[(i + 1) % corners.size()];
        x += (a.y - b.y) * (a.z + b.z);
        y += (a.z - b.z) * (a.x + b.x);
        z += (a.x - b.x) * (a.y + b.y);
    }
    return {x, y, z};
}

// The triangles of `face`, turned as the face turns; false when the triangulation gives none.
bool TriangulateFace(const aiMesh& mesh, const aiFace& face, Triangles& triangles) {
    std::vector<Geom::Point3d> corners;
    corners.reserve(face.mNumIndices);
    for (unsigned i = 0; i < face.mNumIndices; ++i) {
        if (face.mIndices[i] >= mesh.mNumVertices) {
            return false;
        }
        const aiVector3D& p = mesh.mVertices[face.mIndices[i]];
        corners.emplace_back(p.x, p.y, p.z);
    }
    if (!TAVRO::APP::System::TriangulateCorners(corners, triangles) || triangles.empty()) {
        return false;
    }
    const Geom::Vector3d normal = NewellNormal(corners);
    for (auto& t : triangles) {
        const Geom::Vector3d turn = NewellNormal({corners[t[0]], corners[t[1]], corners[t[2]]});
        // A negative dot product means the triangle turns against the polygon; swapping two
        // corners reverses it.
        if (turn.x * normal.x + turn.y * normal.y + turn.z * normal.z < 0) {
            std::swap(t[1], t[2]);
        }
    }
    return true;
}

void TriangulateMesh(aiMesh& mesh) {
    if (mesh.mFaces == nullptr) {
        return;
    }
    std::vector<std::pair<unsigned, Triangles>> replaced;
    std::size_t added = 0;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        Triangles triangles;
        if (face.mNumIndices > kLargePolygonCorners && TriangulateFace(mesh, face, triangles)) {
            // One face becomes triangles.size() faces: 10 triangles add 9.
            added += triangles.size() - 1;
            replaced.emplace_back(f, std::move(triangles));
        }
    }
    // mNumFaces is 32 bits wide, so a mesh whose new count would not fit keeps its faces.
    if (replaced.empty() || mesh.mNumFaces + added > 0xffffffffu) {
        return;
    }
    auto* faces = new aiFace[mesh.mNumFaces + added];
    std::size_t out = 0;
    std::size_t next = 0;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        aiFace& face = mesh.mFaces[f];
        // replaced is in ascending face order, so one cursor finds the next entry.
        if (next < replaced.size() && replaced[next].first == f) {
            for (const auto& t : replaced[next].second) {
                aiFace& made = faces[out++];
                made.mNumIndices = 3;
                made.mIndices =
                    new unsigned[3]{face.mIndices[t[0]], face.mIndices[t[1]], face.mIndices[t[2]]};
            }
            ++next;
            continue;
        }
        // The small face moves over as it is.
        faces[out].mNumIndices = face.mNumIndices;
        faces[out].mIndices = face.mIndices;
        // aiFace deletes its indices when destroyed; cleared here, the moved array survives the
        // delete[] below.
        face.mNumIndices = 0;
        face.mIndices = nullptr;
        ++out;
    }
    delete[] mesh.mFaces;
    mesh.mFaces = faces;
    mesh.mNumFaces = static_cast<unsigned>(out);
    mesh.mPrimitiveTypes |= aiPrimitiveType_TRIANGLE;
}

} // namespace

void TriangulateLargePolygons(aiScene& file) {
    for (unsigned m = 0; m < file.mNumMeshes; ++m) {
        if (file.mMeshes[m] != nullptr) {
            TriangulateMesh(*file.mMeshes[m]);
        }
    }
}

} // namespace TAVRO::Host::Models
