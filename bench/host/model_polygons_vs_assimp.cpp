// model_large_polygons_vs_assimp: the host's load of a 2.4 MB OBJ of 4 polygons of 25,000 corners
// each (the model reader's process, the project's triangulation of large polygons, the OGRE mesh
// built from the reply), against the anchor: Assimp reading the same file in this process with
// its own triangulation and the host's other import steps, as the host read models before. Both
// results are checked (n - 2 triangles per polygon, a few less for the host, whose triangulation
// drops corners on a straight line) before their times count.
// The host's own seconds go to stderr: a user waits for them.

#include "RatioReport.h"

#include "host/models/ModelImport.h"
#include "support/OgreFixture.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <OGRE/Ogre.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kPolygons = 4;
constexpr int kCorners = 25000;
constexpr std::size_t kTriangles = std::size_t(kPolygons) * (kCorners - 2);
const char* const kRatioName = "model_large_polygons_vs_assimp";

// Star-shaped outlines, not convex, one above the other.
void WriteModel(const std::string& path) {
    std::ofstream obj(path);
    obj.precision(7);
    for (int p = 0; p < kPolygons; ++p) {
        for (int c = 0; c < kCorners; ++c) {
            const double angle = 2 * M_PI * c / kCorners;
            const double radius = c % 2 == 0 ? 10.0 : 9.5;
            obj << "v " << radius * std::cos(angle) << " " << radius * std::sin(angle) << " " << p
                << "\n";
        }
    }
    for (int p = 0; p < kPolygons; ++p) {
        obj << "f";
        for (int c = 0; c < kCorners; ++c) {
            obj << " " << p * kCorners + c + 1;
        }
        obj << "\n";
    }
}

std::size_t HostLoad(Ogre::SceneManager& scene, const std::string& path) {
    Ogre::SceneNode* node = scene.getRootSceneNode()->createChildSceneNode();
    TAVRO::Host::Models::ImportedModel made;
    TAVRO::Host::Models::ImportReport report;
    std::size_t triangles = 0;
    if (TAVRO::Host::Models::ImportModel(scene, *node, path,
                                         Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME,
                                         made, report)) {
        const Ogre::MeshPtr& mesh = made.entities.at(0)->getMesh();
        for (unsigned i = 0; i < mesh->getNumSubMeshes(); ++i) {
            triangles += mesh->getSubMesh(i)->indexData->indexCount / 3;
        }
    } else {
        std::fprintf(stderr, "%s\n", report.failure.c_str());
    }
    TAVRO::Host::Models::RemoveImported(scene, made);
    scene.destroySceneNode(node);
    return triangles;
}

std::size_t AnchorLoad(const std::string& path) {
    Assimp::Importer importer;
    const aiScene* file = importer.ReadFile(
        path, aiProcess_Triangulate | aiProcess_GenSmoothNormals | aiProcess_JoinIdenticalVertices |
                  aiProcess_SortByPType | aiProcess_PreTransformVertices | aiProcess_FlipUVs |
                  aiProcess_ValidateDataStructure);
    std::size_t triangles = 0;
    for (unsigned m = 0; file != nullptr && m < file->mNumMeshes; ++m) {
        triangles += file->mMeshes[m]->mNumFaces;
    }
    return triangles;
}

} // namespace

int main() {
    if (!TAVRO::Bench::RatioWanted(kRatioName)) {
        return 0;
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("tavro-bench-polygons-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "polygons.obj").string();
    WriteModel(path);
    Ogre::SceneManager& scene = *TAVRO::Test::TestOgre::Get().sceneManager();

    std::size_t hostTriangles = 0, anchorTriangles = 0;
    double host = 1e30;
    for (int round = 0; round < 3; ++round) {
        host =
            std::min(host, TAVRO::Bench::SecondsOf([&] { hostTriangles = HostLoad(scene, path); }));
    }
    // Once: it takes long.
    const double anchor = TAVRO::Bench::SecondsOf([&] { anchorTriangles = AnchorLoad(path); });
    std::filesystem::remove_all(folder);
    // The host's triangulation drops corners on a straight line with their neighbours.
    if (hostTriangles > kTriangles || hostTriangles < kTriangles * 99 / 100 ||
        anchorTriangles != kTriangles) {
        std::fprintf(stderr, "triangles: host %zu, anchor %zu, expected %zu\n", hostTriangles,
                     anchorTriangles, kTriangles);
        TAVRO::Bench::Fail("a load gave other triangles");
    }
    std::fprintf(stderr, "%s: host %.3f s, anchor %.3f s\n", kRatioName, host, anchor);
    std::fflush(stderr);
    TAVRO::Bench::PrintRatio(kRatioName, host / anchor, "<=", 0.1);
    TAVRO::Test::TestOgre::Shutdown();
    return 0;
}
