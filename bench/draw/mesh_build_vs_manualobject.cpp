// CreateMesh of 1,000,000 vertices given as 10,000 parts of 100 vertices with equal keys (so the
// service batches them into a few sections), against the anchor: filling one Ogre::ManualObject
// with the same vertices and triangles directly (one section, indices shifted by hand) and
// converting it to a mesh. Both meshes are checked (vertex count; at most 21 submeshes for the
// service's) before their times count.

#include "HostOnTestScene.h"
#include "RatioReport.h"

#include "draw/3DDrawToolsImp.h"

#include <Ogre.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using TAVRO::APP::System::MaterialDesc;
using TAVRO::APP::System::MeshPart;
using TAVRO::APP::System::SurfaceGeometry;
using TAVRO::Bench::SecondsOf;

// 10,000 parts of 100 vertices make 1,000,000 vertices. A fan over 100 vertices has 98 triangles,
// so there are 980,000 triangles and 2,940,000 indices in all.
constexpr int kParts = 10000;
constexpr int kVerticesPerPart = 100;
constexpr int kTrianglesPerPart = kVerticesPerPart - 2;
constexpr int kRounds = 3;
const char* const kRatioName = "mesh_build1m_vs_manualobject";

// Builds the input that both sides share. Each part is a flat disc of unit radius, moved by 1
// along x and 0.01 along z from the part before it.
SurfaceGeometry MakeGeometry() {
    SurfaceGeometry geometry;
    geometry.parts.resize(kParts);
    for (int p = 0; p < kParts; ++p) {
        MeshPart& part = geometry.parts[p];
        // The same key for each part is what lets the service merge them; the submesh check in
        // main depends on it.
        part.key = {1, 2, 3, 4};
        for (int v = 0; v < kVerticesPerPart; ++v) {
            // 100 steps of 0.0628 come to 6.28, just short of a full turn, so the last vertex does
            // not fall on the first.
            const double angle = v * 0.0628;
            part.AppendVertex(
                {p + std::cos(angle), std::sin(angle), p * 0.01, 0, 0, 1, v / 100.0, p / 10000.0});
        }
        // A fan around vertex 0, with indices counted from the part's own first vertex. It starts
        // with 0, 1, 2 and ends, at t = 97, with 0, 98, 99.
        for (uint32_t t = 0; t < kTrianglesPerPart; ++t) {
            part.AppendTriangle({0, t + 1, t + 2});
        }
    }
    return geometry;
}

// Adds up the vertex data owned by each submesh. It needs meshes whose submeshes do not use shared
// vertices, because OGRE leaves vertexData null for those.
size_t MeshVertices(const Ogre::MeshPtr& mesh) {
    size_t count = 0;
    for (unsigned i = 0; i < mesh->getNumSubMeshes(); ++i) {
        count += mesh->getSubMesh(i)->vertexData->vertexCount;
    }
    return count;
}

void AnchorBuild(Ogre::SceneManager* scene, const SurfaceGeometry& geometry,
                 const std::string& material, const std::string& name) {
    Ogre::ManualObject* object = scene->createManualObject(name);
    object->begin(material, Ogre::RenderOperation::OT_TRIANGLE_LIST);
    // Announcing the sizes lets ManualObject reserve its buffers once instead of growing them
    // while a million vertices arrive.
    object->estimateVertexCount(size_t(kParts) * kVerticesPerPart);
    object->estimateIndexCount(size_t(kParts) * kTrianglesPerPart * 3);
    for (const MeshPart& part : geometry.parts) {
        for (const auto& block : part.vertexBlocks) {
            for (const auto& v : block) {
                // position starts a new vertex, and normal and textureCoord add to the one just
                // started, so position must come first.
                object->position(float(v.x), float(v.y), float(v.z));
                object->normal(float(v.nx), float(v.ny), float(v.nz));
                object->textureCoord(float(v.u), float(v.v));
            }
        }
    }
    // Turns part indices into indices of the single section. Triangle 0, 1, 2 of part 3 becomes
    // 300, 301, 302. This holds only while the parts are visited in the order used for the
    // vertices and each has exactly kVerticesPerPart of them.
    uint32_t base = 0;
    for (const MeshPart& part : geometry.parts) {
        for (const auto& block : part.triangleBlocks) {
            for (const auto& t : block) {
                object->triangle(base + t.v0, base + t.v1, base + t.v2);
            }
        }
        base += kVerticesPerPart;
    }
    object->end();
    // The section must be ended before the conversion. The mesh is registered under its name apart
    // from the manual object, so it outlives the object and main can look it up and remove it.
    object->convertToMesh(name);
    scene->destroyManualObject(object);
}

} // namespace

int main() {
    if (!TAVRO::Bench::RatioWanted(kRatioName)) {
        return 0;
    }
    // Declared before the drawing service, so it is destroyed after it.
    TAVRO::Bench::HostOnTestScene host;
    Ogre::SceneManager* scene = &host.Scene();
    TAVRO::APP::System::C3DDrawToolsImp draw;
    GUID layer{};
    GUID material{};
    const MaterialDesc desc;
    if (!draw.CreateLayer(&layer, true) || !draw.CreateMaterial(&desc, true, &material)) {
        TAVRO::Bench::Fail("layer or material failed");
    }
    // The service's materials and meshes are found in OGRE under the text of their GUID. The
    // anchor uses this same material, so both sides refer to one.
    const std::string materialName = TAVRO::Platform::GuidToString(material);
    const SurfaceGeometry geometry = MakeGeometry();
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();

    double bestService = 1e9;
    double bestAnchor = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        GUID id{};
        bool made = false;
        const double service = SecondsOf([&] { made = draw.CreateMesh(&geometry, &id); });
        // A failed CreateMesh becomes a null pointer here, so the check below covers failure, a
        // missing mesh and a wrong mesh together.
        const Ogre::MeshPtr mesh =
            made ? meshes.getByName(TAVRO::Platform::GuidToString(id)) : Ogre::MeshPtr();
        // One submesh per part would give 10,000, so the limit of 21 is met only when the parts
        // were really batched.
        if (!mesh || MeshVertices(mesh) != size_t(kParts) * kVerticesPerPart ||
            mesh->getNumSubMeshes() > 21) {
            TAVRO::Bench::Fail("CreateMesh did not make the batched mesh");
        }
        std::printf("# CreateMesh: %u submeshes\n", unsigned(mesh->getNumSubMeshes()));
        draw.DestroyMesh(&id);

        // A name of its own for each round keeps the manual object and the mesh from clashing with
        // an earlier round's.
        const std::string anchorName = "AnchorMesh" + std::to_string(round);
        const double anchor =
            SecondsOf([&] { AnchorBuild(scene, geometry, materialName, anchorName); });
        const Ogre::MeshPtr anchorMesh = meshes.getByName(anchorName);
        if (!anchorMesh || MeshVertices(anchorMesh) != size_t(kParts) * kVerticesPerPart) {
            TAVRO::Bench::Fail("the anchor did not make its mesh");
        }
        meshes.remove(anchorName);
        // There is no warm-up round here; the minimum of the three rounds drops a slow first one.
        bestService = std::min(bestService, service);
        bestAnchor = std::min(bestAnchor, anchor);
    }
    std::printf("# CreateMesh %.1f ms, ManualObject directly %.1f ms\n", bestService * 1e3,
                bestAnchor * 1e3);
    TAVRO::Bench::PrintRatio(kRatioName, bestService / bestAnchor, "<=", 1.3);

    draw.ClearAll();
    return 0;
}
