// 10,000 3D drawings made through the 3D drawing service, as a city-district loader makes them,
// against the anchor: the same nodes and objects made directly with OGRE in the same run.
//
// The district is 100 blocks (layers) of 100 drawings each: 40 buildings as surface drawings (a
// box of 24 vertices and 12 triangles, one part), 30 street and parcel outlines as line drawings
// (a closed outline of 5 points) and 30 trees as mesh drawings of one shared mesh, each placed by
// its own matrix (turned about z, scaled, moved). The loader has its geometry in the scene's
// frame already, so it calls the scene variants (CreateSurfaceDrawingScene, ...); every drawing
// asks the service for a new id.
//
// The anchor does per drawing what a program using OGRE alone would do to get the same scene: a
// new GUID and its text form as the name, the drawing node below the block's node, the manual
// object filled with the same vertices (position, normal, texture coordinate) and indices in one
// section with the same material, its render queue, the attachment; for a tree the entity of the
// shared mesh casting shadows, attached, and the node set from the matrix (OGRE's affine
// decomposition, the five node calls in world space). Both sides are checked to hold the same
// scene (every drawing node named as its object, one object each, the same vertex counts and
// node states) before their times count. The ratio is the cost of the service itself: its checks,
// registries and the host's calls.

#include "HostOnTestScene.h"
#include "RatioReport.h"

#include "draw/3DDrawToolsImp.h"

#include <Ogre.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using TAVRO::APP::System::C3DDrawToolsImp;
using TAVRO::APP::System::LinePath;
using TAVRO::APP::System::MaterialDesc;
using TAVRO::APP::System::MeshPart;
using TAVRO::APP::System::MeshVertex;
using TAVRO::APP::System::SurfaceGeometry;
using TAVRO::Bench::SecondsOf;

constexpr int kBlocks = 100;
constexpr int kBuildingsPerBlock = 40;
constexpr int kOutlinesPerBlock = 30;
constexpr int kTreesPerBlock = 30;
constexpr int kDrawingsPerBlock = kBuildingsPerBlock + kOutlinesPerBlock + kTreesPerBlock;
constexpr int kRounds = 7;
const char* const kRatioName = "draw3d_create10k_vs_ogre";

using Matrix = std::array<double, 16>;

enum class Kind { Building, Outline, Tree };

// A box from (x0, y0, 0) to (x1, y1, h): four vertices a face with the face's normal.
MeshPart Box(double x0, double y0, double x1, double y1, double h) {
    MeshPart part;
    const double c[8][3] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0},
                            {x0, y0, h}, {x1, y0, h}, {x1, y1, h}, {x0, y1, h}};
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    const double normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0},
                                  {1, 0, 0},  {0, 1, 0}, {-1, 0, 0}};
    const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (uint32_t f = 0; f < 6; ++f) {
        for (int k = 0; k < 4; ++k) {
            const double* p = c[faces[f][k]];
            part.AppendVertex({p[0], p[1], p[2], normals[f][0], normals[f][1], normals[f][2],
                               uv[k][0], uv[k][1]});
        }
        part.AppendTriangle({4 * f, 4 * f + 1, 4 * f + 2});
        part.AppendTriangle({4 * f, 4 * f + 2, 4 * f + 3});
    }
    return part;
}

// The district's input, made beforehand so that neither side pays for it.
struct District {
    std::vector<Kind> kinds;                // drawing d of block b at b * 100 + d
    std::vector<SurfaceGeometry> buildings; // in order of the buildings
    std::vector<LinePath> outlines;         // in order of the outlines
    std::vector<Matrix> trees;              // in order of the trees
};

District MakeDistrict() {
    District district;
    for (int b = 0; b < kBlocks; ++b) {
        // Blocks on a 10 x 10 grid, drawings on a 10 x 10 grid in each block.
        const int blockRow = b / 10;
        const double bx = (b % 10) * 200.0;
        const double by = blockRow * 200.0;
        for (int d = 0; d < kDrawingsPerBlock; ++d) {
            const int row = d / 10;
            const double x = bx + (d % 10) * 18.0;
            const double y = by + row * 18.0;
            if (d < kBuildingsPerBlock) {
                district.kinds.push_back(Kind::Building);
                SurfaceGeometry geometry;
                geometry.parts.push_back(Box(x, y, x + 12, y + 9, 6 + d % 7 * 3.0));
                district.buildings.push_back(std::move(geometry));
            } else if (d < kBuildingsPerBlock + kOutlinesPerBlock) {
                district.kinds.push_back(Kind::Outline);
                LinePath path;
                path.points = {MeshVertex{x, y, 0}, MeshVertex{x + 16, y, 0},
                               MeshVertex{x + 16, y + 16, 0}, MeshVertex{x, y + 16, 0},
                               MeshVertex{x, y, 0}};
                district.outlines.push_back(std::move(path));
            } else {
                district.kinds.push_back(Kind::Tree);
                const double angle = (b * 37 + d * 11) % 360 * 3.14159265358979 / 180;
                const double s = 0.8 + (d % 5) * 0.1;
                district.trees.push_back({std::cos(angle) * s, -std::sin(angle) * s, 0, x + 4,
                                          std::sin(angle) * s, std::cos(angle) * s, 0, y + 4, 0, 0,
                                          s, 0, 0, 0, 0, 1});
            }
        }
    }
    return district;
}

// The shared tree: a small box standing on its zero.
SurfaceGeometry TreeGeometry() {
    SurfaceGeometry geometry;
    geometry.parts.push_back(Box(-1, -1, 1, 1, 5));
    return geometry;
}

void AnchorFillSurface(Ogre::ManualObject& object, const std::string& material,
                       const MeshPart& part) {
    object.begin(material, Ogre::RenderOperation::OT_TRIANGLE_LIST,
                 Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    object.estimateVertexCount(part.VertexCount());
    object.estimateIndexCount(part.TriangleCount());
    for (const auto& block : part.vertexBlocks) {
        for (const MeshVertex& v : block) {
            object.position(float(v.x), float(v.y), float(v.z));
            object.normal(float(v.nx), float(v.ny), float(v.nz));
            object.textureCoord(float(v.u), float(v.v));
        }
    }
    for (const auto& block : part.triangleBlocks) {
        for (const auto& t : block) {
            object.triangle(t.v0, t.v1, t.v2);
        }
    }
    object.end();
}

void AnchorFillLine(Ogre::ManualObject& object, const std::string& material, const LinePath& path) {
    const size_t n = path.points.size();
    object.begin(material, Ogre::RenderOperation::OT_LINE_LIST,
                 Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    object.estimateVertexCount(n);
    object.estimateIndexCount(2 * n);
    for (const MeshVertex& v : path.points) {
        object.position(float(v.x), float(v.y), float(v.z));
        object.normal(float(v.nx), float(v.ny), float(v.nz));
        object.textureCoord(float(v.u), float(v.v));
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        object.index(uint32_t(i));
        object.index(uint32_t(i + 1));
    }
    object.end();
}

void AnchorPlace(Ogre::SceneNode& node, const Matrix& m) {
    Ogre::Matrix4 matrix;
    for (int i = 0; i < 16; ++i) {
        matrix[i / 4][i % 4] = static_cast<Ogre::Real>(m[i]);
    }
    Ogre::Vector3 translation;
    Ogre::Vector3 scale;
    Ogre::Quaternion orientation;
    Ogre::Affine3(matrix).decomposition(translation, scale, orientation);
    const Ogre::Matrix4 rotation(orientation);
    node.resetOrientation();
    node.setPosition(0, 0, 0);
    node.setScale(scale);
    node.rotate(Ogre::Quaternion(rotation.linear()), Ogre::Node::TS_WORLD);
    node.translate(translation, Ogre::Node::TS_WORLD);
}

struct AnchorScene {
    Ogre::SceneNode* root = nullptr;
    std::vector<Ogre::SceneNode*> nodes;
};

AnchorScene AnchorBuild(Ogre::SceneManager& scene, const District& district,
                        const std::string& material, const std::string& mesh, uint8_t queue) {
    AnchorScene built;
    built.nodes.reserve(district.kinds.size());
    built.root = scene.getRootSceneNode()->createChildSceneNode("AnchorDrawingsRoot");
    size_t building = 0;
    size_t outline = 0;
    size_t tree = 0;
    for (int b = 0; b < kBlocks; ++b) {
        Ogre::SceneNode* layer =
            built.root->createChildSceneNode(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
        for (int d = 0; d < kDrawingsPerBlock; ++d) {
            const std::string name = TAVRO::Platform::GuidToString(TAVRO::Platform::NewGuid());
            Ogre::SceneNode* node =
                layer->createChildSceneNode(name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
            switch (district.kinds[size_t(b) * kDrawingsPerBlock + d]) {
            case Kind::Building: {
                Ogre::ManualObject* object = scene.createManualObject(name);
                AnchorFillSurface(*object, material, district.buildings[building++].parts[0]);
                object->setRenderQueueGroup(queue);
                node->attachObject(object);
                break;
            }
            case Kind::Outline: {
                Ogre::ManualObject* object = scene.createManualObject(name);
                AnchorFillLine(*object, material, district.outlines[outline++]);
                node->attachObject(object);
                break;
            }
            case Kind::Tree: {
                Ogre::Entity* entity = scene.createEntity(
                    name, mesh, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
                entity->setCastShadows(true);
                entity->setRenderQueueGroup(queue);
                node->attachObject(entity);
                AnchorPlace(*node, district.trees[tree++]);
                break;
            }
            }
            built.nodes.push_back(node);
        }
    }
    return built;
}

void AnchorDestroy(Ogre::SceneManager& scene, AnchorScene& built) {
    for (Ogre::SceneNode* node : built.nodes) {
        Ogre::MovableObject* object = node->getAttachedObject(0);
        node->detachAllObjects();
        scene.destroyMovableObject(object);
    }
    built.root->removeAndDestroyAllChildren();
    scene.getRootSceneNode()->removeAndDestroyChild(built.root);
    built = AnchorScene{};
}

// What a side made of one drawing, to compare the two sides.
struct DrawingShape {
    std::string type;
    size_t vertices = 0;
    Ogre::Matrix4 transform;
};

// The shapes of the drawings at `nodes`, or a failure when a node does not hold exactly one
// object named as the node.
std::vector<DrawingShape> ShapesOf(const std::vector<Ogre::SceneNode*>& nodes) {
    std::vector<DrawingShape> shapes;
    for (Ogre::SceneNode* node : nodes) {
        if (node == nullptr || node->numAttachedObjects() != 1 ||
            node->getAttachedObject(0)->getName() != node->getName()) {
            TAVRO::Bench::Fail("a drawing node does not hold its one object");
        }
        Ogre::MovableObject* object = node->getAttachedObject(0);
        DrawingShape shape;
        shape.type = object->getMovableType();
        if (auto* manual = dynamic_cast<Ogre::ManualObject*>(object)) {
            if (manual->getSections().size() != 1) {
                TAVRO::Bench::Fail("a manual object does not have one section");
            }
            shape.vertices =
                manual->getSections()[0]->getRenderOperation()->vertexData->vertexCount;
        } else if (auto* entity = dynamic_cast<Ogre::Entity*>(object)) {
            shape.vertices = entity->getMesh()->getSubMesh(0)->vertexData->vertexCount;
            if (!entity->getCastShadows()) {
                TAVRO::Bench::Fail("a tree does not cast shadows");
            }
        }
        node->_update(true, true);
        shape.transform = node->_getFullTransform();
        shapes.push_back(shape);
    }
    return shapes;
}

bool SameShapes(const std::vector<DrawingShape>& a, const std::vector<DrawingShape>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].type != b[i].type || a[i].vertices != b[i].vertices) {
            return false;
        }
        for (int e = 0; e < 16; ++e) {
            const float x = a[i].transform[e / 4][e % 4];
            const float y = b[i].transform[e / 4][e % 4];
            if (std::fabs(x - y) > 1e-4f * (1 + std::fabs(x))) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

int main() {
    if (!TAVRO::Bench::RatioWanted(kRatioName)) {
        return 0;
    }
    TAVRO::Bench::HostOnTestScene host;
    Ogre::SceneManager* scene = &host.Scene();
    C3DDrawToolsImp draw;

    const SurfaceGeometry treeGeometry = TreeGeometry();
    const uint8_t queue = host.ReferenceHost().GetOpaqueRenderQueue();
    const District district = MakeDistrict();
    const size_t drawings = district.kinds.size();
    // ClearAll takes the material and the mesh too: each round makes them anew, untimed, and the
    // anchor uses the same ones.
    const MaterialDesc desc;
    GUID material{};
    GUID mesh{};
    auto makeResources = [&] {
        material = mesh = TAVRO::Platform::kNullGuid;
        if (!draw.CreateMaterial(&desc, true, &material) ||
            !draw.CreateMesh(&treeGeometry, &mesh)) {
            TAVRO::Bench::Fail("the material or the mesh failed");
        }
    };

    std::vector<GUID> ids(drawings);
    auto serviceRound = [&] {
        std::fill(ids.begin(), ids.end(), TAVRO::Platform::kNullGuid);
        bool ok = true;
        const double seconds = SecondsOf([&] {
            size_t building = 0;
            size_t outline = 0;
            size_t tree = 0;
            for (int b = 0; b < kBlocks; ++b) {
                GUID block{};
                ok = draw.CreateLayer(&block, true) && ok;
                for (int d = 0; d < kDrawingsPerBlock; ++d) {
                    const size_t i = size_t(b) * kDrawingsPerBlock + d;
                    switch (district.kinds[i]) {
                    case Kind::Building:
                        ok = draw.CreateSurfaceDrawingScene(&district.buildings[building++],
                                                            &ids[i]) &&
                             ok;
                        break;
                    case Kind::Outline:
                        ok = draw.CreateLineDrawingScene(&district.outlines[outline++], &ids[i]) &&
                             ok;
                        break;
                    case Kind::Tree:
                        ok = draw.CreateMeshDrawingScene(&mesh, district.trees[tree++].data(),
                                                         &ids[i]) &&
                             ok;
                        break;
                    }
                }
            }
        });
        if (!ok) {
            TAVRO::Bench::Fail("a creating operation of the service failed");
        }
        std::vector<Ogre::SceneNode*> nodes;
        for (const GUID& id : ids) {
            nodes.push_back(scene->getSceneNode(TAVRO::Platform::GuidToString(id)));
        }
        return std::make_pair(seconds, ShapesOf(nodes));
    };
    auto anchorRound = [&] {
        const std::string materialName = TAVRO::Platform::GuidToString(material);
        const std::string meshName = TAVRO::Platform::GuidToString(mesh);
        AnchorScene built;
        const double seconds = SecondsOf(
            [&] { built = AnchorBuild(*scene, district, materialName, meshName, queue); });
        std::vector<DrawingShape> shapes = ShapesOf(built.nodes);
        AnchorDestroy(*scene, built);
        return std::make_pair(seconds, shapes);
    };

    double bestService = 1e9;
    double bestAnchor = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        makeResources();
        const auto [anchor, anchorShapes] = anchorRound();
        const auto [service, serviceShapes] = serviceRound();
        if (!draw.ClearAll()) {
            TAVRO::Bench::Fail("ClearAll failed");
        }
        if (!SameShapes(serviceShapes, anchorShapes)) {
            TAVRO::Bench::Fail("the service and the anchor made different scenes");
        }
        // The first round warms OGRE's and the allocator's pools for both sides.
        if (round > 0) {
            bestService = std::min(bestService, service);
            bestAnchor = std::min(bestAnchor, anchor);
        }
    }
    std::printf("# created through the service %.1f ns, with OGRE directly %.1f ns per drawing\n",
                bestService * 1e9 / drawings, bestAnchor * 1e9 / drawings);
    TAVRO::Bench::PrintRatio(kRatioName, bestService / bestAnchor, "<=", 1.3);

    return 0;
}
