// Writes the seed corpus of fuzz_mesh_import: OGRE ".mesh" files as OGRE's serializer writes
// them, in both byte orders, as a triangle list (also with its edge list and extremes) and as a
// strip.
//   write_mesh_corpus <corpus folder>   makes <folder>/mesh_import

#include "HeadlessOgre.h"

#include <OgreManualObject.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgreSubMesh.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Gives each corner its own vertex and one index, so the triangles of a list share no vertices.
// Corners fall on rows of three: with 6 corners, corner 4 lands at (1, 1, 0), the list holds 2
// triangles and the strip holds 4.
Ogre::MeshPtr Built(Ogre::RenderOperation::OperationType operation, unsigned corners) {
    Ogre::SceneManager& scene = fuzz::HeadlessScene();
    Ogre::ManualObject* builder = scene.createManualObject();
    builder->begin("BaseWhite", operation);
    for (unsigned i = 0; i < corners; ++i) {
        builder->position(float(i % 3), float(i / 3), float(i % 2));
        builder->normal(0, 0, 1);
        builder->textureCoord(float(i % 2), float(i % 3));
    }
    for (unsigned i = 0; i < corners; ++i) {
        builder->index(i);
    }
    builder->end();
    // The mesh manager refuses a name it already holds, so the name carries both arguments; a
    // second call with the same pair would throw. The mesh has its own buffers, which lets the
    // builder go first.
    Ogre::MeshPtr mesh =
        builder->convertToMesh("seed" + std::to_string(operation) + "-" + std::to_string(corners));
    scene.destroyManualObject(builder);
    return mesh;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_mesh_corpus <corpus folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "mesh_import";
    std::filesystem::create_directories(folder);
    Ogre::MeshSerializer serializer;
    // Runs on through both loops so that no export overwrites another: plain-0, plain-1, edges-2
    // and edges-3 for the list, then plain-4 and plain-5 for the strip.
    int n = 0;
    for (auto operation :
         {Ogre::RenderOperation::OT_TRIANGLE_LIST, Ogre::RenderOperation::OT_TRIANGLE_STRIP}) {
        Ogre::MeshPtr mesh = Built(operation, 6);
        for (auto endian : {Ogre::Serializer::ENDIAN_LITTLE, Ogre::Serializer::ENDIAN_BIG}) {
            serializer.exportMesh(mesh.get(), (folder / ("plain-" + std::to_string(n++))).string(),
                                  endian);
        }
        if (operation == Ogre::RenderOperation::OT_TRIANGLE_LIST) {
            // Both calls change the mesh in place, so they have to follow its plain exports.
            mesh->buildEdgeList();
            mesh->getSubMesh(0)->generateExtremes(4);
            for (auto endian : {Ogre::Serializer::ENDIAN_LITTLE, Ogre::Serializer::ENDIAN_BIG}) {
                serializer.exportMesh(mesh.get(),
                                      (folder / ("edges-" + std::to_string(n++))).string(), endian);
            }
        }
    }
    return 0;
}
