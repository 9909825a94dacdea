// Model files made to hurt the host, each written here: files that overflow a reader's stack,
// name FIFOs, reach outside their folder, state counts their bytes cannot hold, share or break
// their textures, and OGRE ".mesh" files changed where OGRE's reader does not look. Each loads or
// fails with a reason, the host stays up, its memory stays within bounds and nothing of a failed
// load stays in OGRE.

#include "Draw3DFixture.h"

#include "host/models/GeometryStream.h"
#include "host/models/ModelImport.h"
#include "host/models/ReaderProcess.h"
#include "support/ScratchDirectory.h"
#include "support/WholeFile.h"

#include <stb/stb_image_write.h>

#include <OgreMeshSerializer.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TAVRO::Test {
namespace {

using TAVRO::Host::Models::ImportedModel;
using TAVRO::Host::Models::ImportReport;
using TAVRO::Host::Models::ReaderLimits;

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer keeps freed blocks resident in its quarantine, up to 256 MB.
constexpr long kQuarantineKiB = 256 * 1024;
#else
constexpr long kQuarantineKiB = 0;
#endif
constexpr long kMaxGrowthKiB = 256 * 1024 + kQuarantineKiB;

// The largest resident size of this process so far.
long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string Floats(std::initializer_list<float> values) {
    std::string bytes;
    for (float value : values) {
        bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
    }
    return bytes;
}

// A glTF of one triangle whose three positions are the 36 bytes of `uri`, placed by `nodes`
// (the node list, the triangle's mesh on the node marked "MESH") under scene `roots`.
std::string TriangleGltf(const std::string& uri, const std::string& nodes = R"([{"mesh":0}])",
                         const std::string& roots = "[0]", float extent = 1) {
    std::ostringstream json;
    json << R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":)" << roots
         << R"(}],"nodes":)" << nodes
         << R"(,"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
         << R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
         << R"("min":[0,0,0],"max":[)" << extent << "," << extent << "," << extent << "]}],"
         << R"("bufferViews":[{"buffer":0,"byteLength":36}],)"
         << R"("buffers":[{"byteLength":36,"uri":")" << uri << R"("}]})";
    return json.str();
}

const std::string kTriangleObj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n";

class HostileModels : public Draw3DTest {
protected:
    std::string Scratch(const std::string& name) const { return scratch_.File(name); }
    void WriteFile(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(Scratch(name)).parent_path());
        ASSERT_TRUE(TAVRO::Test::WriteWholeFileText(Scratch(name), bytes)) << name;
    }
    void MakeFifo(const std::string& name) const {
        ASSERT_EQ(mkfifo(Scratch(name).c_str(), 0600), 0) << name;
    }

    struct Outcome {
        bool loaded = false;
        ImportReport report;
        std::size_t textures = 0;
        std::set<std::string> textureUnits; // the texture names the materials show
        std::size_t submeshes = 0;
        std::size_t triangles = 0;
        Ogre::AxisAlignedBox bounds;
    };

    // Loads the model at `path` under a node of its own, notes what came of it and takes it all
    // away again; checks that OGRE holds what it held before.
    Outcome Load(const std::string& path, const ReaderLimits& limits = ReaderLimits{}) {
        const OgreCensus before = TakeCensus(*sceneManager());
        Outcome outcome;
        Ogre::SceneNode* node = sceneManager()->getRootSceneNode()->createChildSceneNode();
        ImportedModel made;
        outcome.loaded = TAVRO::Host::Models::ImportModel(
            *sceneManager(), *node, path, ogre().resourceGroup(), made, outcome.report, limits);
        if (outcome.loaded) {
            EXPECT_TRUE(outcome.report.failure.empty());
            outcome.textures = made.textures.size();
            Ogre::Entity* entity = made.entities.at(0);
            outcome.submeshes = entity->getMesh()->getNumSubMeshes();
            outcome.bounds = entity->getMesh()->getBounds();
            for (unsigned i = 0; i < entity->getNumSubEntities(); ++i) {
                const Ogre::SubMesh* sub = entity->getMesh()->getSubMesh(i);
                outcome.triangles += sub->indexData->indexCount / 3;
                Ogre::Pass* pass =
                    entity->getSubEntity(i)->getMaterial()->getTechnique(0)->getPass(0);
                for (unsigned t = 0; t < pass->getNumTextureUnitStates(); ++t) {
                    outcome.textureUnits.insert(pass->getTextureUnitState(t)->getTextureName());
                }
            }
        } else {
            EXPECT_FALSE(outcome.report.failure.empty()) << path;
            EXPECT_TRUE(made.entities.empty());
        }
        TAVRO::Host::Models::RemoveImported(*sceneManager(), made);
        sceneManager()->destroySceneNode(node);
        EXPECT_EQ(TakeCensus(*sceneManager()), before) << path;
        return outcome;
    }

    TAVRO::Test::ScratchDirectory scratch_;
};

// Readers that recurse once per level of the file: the reader's process ends on its stack, the
// host says so and goes on.
TEST_F(HostileModels, DeepNestingFailsTheLoadNotTheHost) {
    std::string collada = R"(<?xml version="1.0"?><COLLADA )"
                          R"(xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">)"
                          R"(<library_visual_scenes><visual_scene id="s">)";
    for (int i = 0; i < 10000; ++i) {
        collada += "<node id=\"n" + std::to_string(i) + "\">";
    }
    for (int i = 0; i < 10000; ++i) {
        collada += "</node>";
    }
    collada += R"(</visual_scene></library_visual_scenes>)"
               R"(<scene><instance_visual_scene url="#s"/></scene></COLLADA>)";
    WriteFile("deep.dae", collada);

    WriteFile("triangle.bin", Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}));
    std::string chain = "[";
    for (int i = 0; i < 20000; ++i) {
        chain += i + 1 < 20000 ? "{\"children\":[" + std::to_string(i + 1) + "]}," : "{\"mesh\":0}";
    }
    chain += "]";
    WriteFile("chain.gltf", TriangleGltf("triangle.bin", chain));

    const std::string triangle = TriangleGltf("triangle.bin");
    WriteFile("nested.gltf", triangle.substr(0, triangle.size() - 1) + ",\"extras\":" +
                                 std::string(200000, '[') + std::string(200000, ']') + "}");

    const long peak = PeakResidentKiB();
    for (const char* file : {"deep.dae", "chain.gltf", "nested.gltf"}) {
        SCOPED_TRACE(file);
        const Outcome outcome = Load(Scratch(file));
        EXPECT_FALSE(outcome.loaded);
        EXPECT_NE(outcome.report.failure.find("the model reader crashed"), std::string::npos)
            << outcome.report.failure;
    }
    EXPECT_LT(PeakResidentKiB() - peak, kMaxGrowthKiB);
    // The host goes on loading models.
    EXPECT_TRUE(Load(ModelPath("cube.obj")).loaded);
}

// A FIFO is opened without blocking and refused as no regular file: the load goes on without the
// material library, or fails for the missing buffer, at once.
TEST_F(HostileModels, FifosAreRefusedWithoutWaiting) {
    MakeFifo("materials.mtl");
    WriteFile("fifo.obj", "mtllib materials.mtl\n" + kTriangleObj + "usemtl red\nf 1 2 3\n");
    MakeFifo("buffer.bin");
    WriteFile("fifo.gltf", TriangleGltf("buffer.bin"));
    ReaderLimits limits;
    limits.seconds = 20;

    const Outcome obj = Load(Scratch("fifo.obj"), limits);
    EXPECT_TRUE(obj.loaded) << obj.report.failure;
    const Outcome gltf = Load(Scratch("fifo.gltf"), limits);
    EXPECT_FALSE(gltf.loaded);
    EXPECT_NE(gltf.report.failure.find("is not a regular file"), std::string::npos)
        << gltf.report.failure;
    EXPECT_EQ(gltf.report.failure.find("took longer"), std::string::npos);
}

// Files named from outside the model's folder, by "..", by an absolute path or through a link,
// are not read: values only the outside file holds never reach the model.
TEST_F(HostileModels, FilesOutsideTheModelsFolderAreNotRead) {
    WriteFile("secret.bin", Floats({12345, 0, 0, 0, 12345, 0, 0, 0, 12345}));
    WriteFile("secret.mtl", "newmtl red\nKd 0.125 0.25 0.375\n");
    WriteFile("a/b/escape.gltf", TriangleGltf("../../secret.bin", R"([{"mesh":0}])", "[0]", 12345));
    WriteFile("a/b/absolute.gltf",
              TriangleGltf(Scratch("secret.bin"), R"([{"mesh":0}])", "[0]", 12345));
    std::filesystem::create_symlink(Scratch("secret.bin"), Scratch("a/b/link.bin"));
    WriteFile("a/b/link.gltf", TriangleGltf("link.bin", R"([{"mesh":0}])", "[0]", 12345));
    WriteFile("a/b/escape.obj",
              "mtllib ../../secret.mtl\n" + kTriangleObj + "usemtl red\nf 1 2 3\n");

    for (const char* file : {"a/b/escape.gltf", "a/b/link.gltf"}) {
        SCOPED_TRACE(file);
        const Outcome outcome = Load(Scratch(file));
        EXPECT_FALSE(outcome.loaded);
        EXPECT_NE(outcome.report.failure.find("outside the model's folder"), std::string::npos)
            << outcome.report.failure;
    }
    // Assimp takes an absolute reference as one below the model's folder.
    const Outcome absolute = Load(Scratch("a/b/absolute.gltf"));
    EXPECT_FALSE(absolute.loaded);
    NewLayer();
    GUID drawing{};
    ASSERT_TRUE(draw_->LoadModelDrawing(Scratch("a/b/escape.obj"), &drawing));
    Ogre::SceneNode* node = Named(drawing);
    auto* entity = dynamic_cast<Ogre::Entity*>(node->getAttachedObject(0));
    const Ogre::ColourValue diffuse =
        entity->getSubEntity(0)->getMaterial()->getTechnique(0)->getPass(0)->getDiffuse();
    EXPECT_NE(diffuse, Ogre::ColourValue(0.125f, 0.25f, 0.375f, 1.0f));
}

// Six materials sharing one large image: it is decoded and made once. An image whose stated size
// takes the model past its texture budget refuses the model before a pixel is decoded.
TEST_F(HostileModels, SharedTexturesAreMadeOnceWithinABudget) {
    const int side = 4096;
    std::vector<unsigned char> pixels(std::size_t(side) * side * 3, 0x40);
    ASSERT_NE(stbi_write_png(Scratch("large.png").c_str(), side, side, 3, pixels.data(), side * 3),
              0);
    pixels = std::vector<unsigned char>();
    std::string mtl, obj = "mtllib shared.mtl\n" + kTriangleObj;
    for (int m = 0; m < 6; ++m) {
        mtl += "newmtl m" + std::to_string(m) + "\nKd 1 1 1\nmap_Kd large.png\n";
        obj += "usemtl m" + std::to_string(m) + "\nf 1/1 2/2 3/3\n";
    }
    WriteFile("shared.mtl", mtl);
    WriteFile("shared.obj", obj);

    const long peak = PeakResidentKiB();
    const Outcome shared = Load(Scratch("shared.obj"));
    ASSERT_TRUE(shared.loaded) << shared.report.failure;
    EXPECT_EQ(shared.submeshes, 6u);
    EXPECT_EQ(shared.textures, 1u);
    EXPECT_EQ(shared.textureUnits.size(), 1u);
    EXPECT_LT(PeakResidentKiB() - peak, kMaxGrowthKiB);

    ReaderLimits small;
    small.texturePixels = std::uint64_t(side) * side - 1;
    const Outcome refused = Load(Scratch("shared.obj"), small);
    EXPECT_FALSE(refused.loaded);
    EXPECT_NE(refused.report.failure.find("textures need more than"), std::string::npos)
        << refused.report.failure;

    // 16384 x 16384 stated in the header of a one-pixel image.
    const unsigned char pixel[3] = {1, 2, 3};
    ASSERT_NE(stbi_write_png(Scratch("huge.png").c_str(), 1, 1, 3, pixel, 3), 0);
    std::string huge = TAVRO::Test::ReadWholeFileText(Scratch("huge.png"));
    const unsigned char size[8] = {0, 0, 0x40, 0, 0, 0, 0x40, 0};
    std::memcpy(&huge[16], size, sizeof(size));
    WriteFile("huge.png", huge);
    WriteFile("huge.mtl", "newmtl h\nmap_Kd huge.png\n");
    WriteFile("huge.obj", "mtllib huge.mtl\n" + kTriangleObj + "usemtl h\nf 1/1 2/2 3/3\n");
    const Outcome tooLarge = Load(Scratch("huge.obj"));
    EXPECT_FALSE(tooLarge.loaded);
    EXPECT_NE(tooLarge.report.failure.find("textures need more than"), std::string::npos)
        << tooLarge.report.failure;
}

// An image that cannot be decoded leaves its material untextured, and the host is told which.
TEST_F(HostileModels, UndecodableTextureLeavesTheMaterialUntextured) {
    WriteFile("broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, '\x5a'));
    WriteFile("broken.mtl", "newmtl b\nKd 0 1 0\nmap_Kd broken.png\n");
    WriteFile("broken.obj", "mtllib broken.mtl\n" + kTriangleObj + "usemtl b\nf 1/1 2/2 3/3\n");
    const Outcome outcome = Load(Scratch("broken.obj"));
    ASSERT_TRUE(outcome.loaded) << outcome.report.failure;
    EXPECT_EQ(outcome.textures, 0u);
    EXPECT_TRUE(outcome.textureUnits.empty());
    ASSERT_EQ(outcome.report.warnings.size(), 1u);
    EXPECT_NE(outcome.report.warnings[0].find("broken.png"), std::string::npos);
}

// A 2.4 MB model of four polygons of 25,000 corners each (Assimp's own triangulation takes
// seconds on it: bench_model_polygons): the reader's triangles cover each polygon exactly, all
// turned as the polygon turns.
TEST_F(HostileModels, LargePolygonsAreTriangulatedWhole) {
    const int polygons = 4, corners = 25000;
    std::ostringstream obj;
    obj.precision(7);
    double area = 0; // of the polygons as written
    std::vector<std::pair<double, double>> outline;
    for (int c = 0; c < corners; ++c) {
        // A star-shaped outline, not convex: every other corner drawn in.
        const double angle = 2 * M_PI * c / corners;
        const double radius = c % 2 == 0 ? 10.0 : 9.5;
        outline.emplace_back(float(radius * std::cos(angle)), float(radius * std::sin(angle)));
    }
    for (int c = 0; c < corners; ++c) {
        const auto& [x0, y0] = outline[c];
        const auto& [x1, y1] = outline[(c + 1) % corners];
        area += polygons * (x0 * y1 - x1 * y0) / 2;
    }
    for (int p = 0; p < polygons; ++p) {
        for (const auto& [x, y] : outline) {
            obj << "v " << x << " " << y << " " << p << "\n";
        }
    }
    for (int p = 0; p < polygons; ++p) {
        obj << "f";
        for (int c = 0; c < corners; ++c) {
            obj << " " << p * corners + c + 1;
        }
        obj << "\n";
    }
    WriteFile("ngons.obj", obj.str());
    ASSERT_GT(std::filesystem::file_size(Scratch("ngons.obj")), 2'000'000u);

    std::vector<unsigned char> reply;
    std::string why;
    ASSERT_TRUE(
        TAVRO::Host::Models::RunModelReader(Scratch("ngons.obj"), ReaderLimits{}, reply, why))
        << why;
    TAVRO::Host::Models::ModelGeometry geometry;
    ASSERT_EQ(TAVRO::Host::Models::ReadReply(reply, ReaderLimits{}.texturePixels, geometry, why),
              TAVRO::Host::Models::ReplyKind::Geometry)
        << why;
    double covered = 0;
    std::size_t triangles = 0, turnedAway = 0;
    for (const auto& part : geometry.parts) {
        for (std::size_t i = 0; i < part.indices.size(); i += 3, ++triangles) {
            const float* a = &part.positions[3 * part.indices[i]];
            const float* b = &part.positions[3 * part.indices[i + 1]];
            const float* c = &part.positions[3 * part.indices[i + 2]];
            const double turn = (double(b[0]) - a[0]) * (double(c[1]) - a[1]) -
                                (double(b[1]) - a[1]) * (double(c[0]) - a[0]);
            covered += turn / 2;
            turnedAway += turn < 0 ? 1 : 0;
        }
    }
    EXPECT_NEAR(covered, area, area * 1e-6);
    EXPECT_EQ(turnedAway, 0u);
    // n - 2 each, less the corners on a straight line with their neighbours.
    EXPECT_LE(triangles, std::size_t(polygons) * (corners - 2));
    EXPECT_GE(triangles, std::size_t(polygons) * (corners - 2) * 99 / 100);
    EXPECT_TRUE(Load(Scratch("ngons.obj")).loaded);
}

// The failed load names its file and reason on the host's output; a missing file says where it
// was looked for; a model that loads without a texture it names is warned about.
TEST_F(HostileModels, TheHostSaysWhichFileFailedAndWhy) {
    WriteFile("points.obj", "v 0 0 0\np 1\n");
    NewLayer();
    GUID drawing{};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(draw_->LoadModelDrawing(Scratch("points.obj"), &drawing));
    EXPECT_FALSE(draw_->LoadModelDrawing(Scratch("nowhere.obj"), &drawing));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("model \"" + Scratch("points.obj") + "\" cannot be loaded: "),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("model \"" + Scratch("nowhere.obj") + "\": no such file"),
              std::string::npos)
        << said;

    WriteFile("lost.mtl", "newmtl lost\nmap_Kd lost.png\n");
    WriteFile("lost.obj", "mtllib lost.mtl\n" + kTriangleObj + "usemtl lost\nf 1/1 2/2 3/3\n");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(draw_->LoadModelDrawing(Scratch("lost.obj"), &drawing));
    const std::string warned = testing::internal::GetCapturedStdout();
    EXPECT_NE(warned.find("appsys-host: warning: model \"" + Scratch("lost.obj") +
                          "\": texture \"" + Scratch("lost.png") + "\" cannot be found"),
              std::string::npos)
        << warned;
}

// The reader's limits, each reached on purpose.
TEST_F(HostileModels, AReaderPastItsLimitsFailsWithTheLimitNamed) {
    ReaderLimits quick;
    quick.seconds = 0.001;
    const Outcome late = Load("/usr/share/assimp/models/OBJ/spider.obj", quick);
    EXPECT_FALSE(late.loaded);
    EXPECT_NE(late.report.failure.find("took longer than 0.001 s"), std::string::npos)
        << late.report.failure;

    std::ostringstream grid;
    for (int i = 0; i < 50000; ++i) {
        grid << "v " << i % 250 << " " << i / 250 << " 0\n";
    }
    for (int i = 0; i + 251 < 50000; ++i) {
        grid << "f " << i + 1 << " " << i + 2 << " " << i + 252 << "\n";
    }
    WriteFile("grid.obj", grid.str());
    ReaderLimits tight;
    tight.memoryMiB = 64;
    const Outcome small = Load(Scratch("grid.obj"), tight);
    EXPECT_FALSE(small.loaded);
    EXPECT_NE(small.report.failure.find("needs more than 64 MiB"), std::string::npos)
        << small.report.failure;
}

TEST_F(HostileModels, AMissingReaderProgramIsNamed) {
    setenv("TAVRO_MODEL_READER", Scratch("no-reader").c_str(), 1);
    const Outcome outcome = Load(ModelPath("cube.obj"));
    unsetenv("TAVRO_MODEL_READER");
    EXPECT_FALSE(outcome.loaded);
    EXPECT_NE(outcome.report.failure.find("tavro-model-reader) is missing"), std::string::npos)
        << outcome.report.failure;
}

} // namespace
} // namespace TAVRO::Test
