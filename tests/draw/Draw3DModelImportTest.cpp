// The reference host's model files in drawings on the real scene: each shipped format loads as
// one entity with its submeshes, materials and textures, destroying the drawing gives OGRE's
// managers back as they were, and files that cannot be read leave nothing behind.

#include "Draw3DFixture.h"

#include "host/models/ModelImport.h"
#include "host/models/ModelImportSteps.h"
#include "support/ScratchDirectory.h"
#include "support/WholeFile.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <set>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::System::Point3;

// What a shipped model must look like once loaded: its number of submeshes, whether its first
// material carries a texture, and the corners of the drawing's bounds.
struct ModelCase {
    const char* file;
    unsigned submeshes;
    bool textured;
    Ogre::Vector3 min;
    Ogre::Vector3 max;
};

// The cube files describe the same unit cube around the origin, so the formats must agree on its
// bounds; the .dae one comes without a texture. The triangles are flat, with z equal to 0 at both
// corners.
const ModelCase kShippedModels[] = {
    {"cube.obj", 1, true, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {"cube.gltf", 1, true, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {"cube.glb", 1, true, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {"cube.dae", 1, false, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {"triangle.ply", 1, false, {0, 0, 0}, {2, 1, 0}},
    {"triangle.stl", 1, false, {0, 0, 0}, {2, 1, 0}},
};

// Fixture for loading model files into drawings. Tests take a shipped model or write one to the
// scratch folder, load it through draw_, and reach the resulting entity by the drawing's node. The
// recurring pattern is to add a layer, take a census, load, destroy and compare, so the layer and
// the drawing root count on both sides of the comparison.
class Draw3DModels : public Draw3DTest {
protected:
    std::string Scratch(const std::string& name) const { return scratch_.File(name); }
    void WriteFile(const std::string& name, const std::string& bytes) const {
        // A fatal assertion returns from this helper alone: the test is marked as failed, but its
        // body goes on after the call.
        ASSERT_TRUE(TAVRO::Test::WriteWholeFileText(Scratch(name), bytes)) << name;
    }
    // The entity of a drawing, or null when the node is missing, does not hold exactly one object,
    // or holds something other than an entity. A non-null answer therefore also shows that the
    // model became a single entity.
    Ogre::Entity* EntityOf(const GUID& drawing) {
        Ogre::SceneNode* node = Named(drawing);
        if (node == nullptr || node->numAttachedObjects() != 1) {
            return nullptr;
        }
        return dynamic_cast<Ogre::Entity*>(node->getAttachedObject(0));
    }

    // A triangle (0, 0, 0), (3, 0, 0), (0, 2, 0) that OGRE made and wrote as "triangle.mesh";
    // the file's path.
    std::string WriteTriangleMesh() {
        // The manual object is only a means to build the mesh: it is converted, destroyed, and the
        // mesh is then written out by OGRE's own serializer.
        Ogre::ManualObject* builder = sceneManager()->createManualObject("builder");
        builder->begin("BaseWhite");
        for (const Ogre::Vector3& corner :
             {Ogre::Vector3(0, 0, 0), Ogre::Vector3(3, 0, 0), Ogre::Vector3(0, 2, 0)}) {
            // In a manual object, position starts a new vertex and normal applies to the vertex
            // just started, so the order matters.
            builder->position(corner);
            builder->normal(0, 0, 1);
        }
        builder->triangle(0, 1, 2);
        builder->end();
        Ogre::MeshPtr written = builder->convertToMesh("written", ogre().resourceGroup());
        sceneManager()->destroyManualObject(builder);
        Ogre::MeshSerializer().exportMesh(written.get(), Scratch("triangle.mesh"));
        // The local pointer is dropped before the manager gives up its own, so that this function
        // does not keep the mesh alive. With it gone from OGRE, a later load has to read the file.
        written.reset();
        Ogre::MeshManager::getSingleton().remove("written");
        return Scratch("triangle.mesh");
    }

    // GoogleTest builds a new fixture for each test, so the folder object is not shared between
    // tests.
    TAVRO::Test::ScratchDirectory scratch_;
};

void ExpectNear(const Point3& p, const Ogre::Vector3& v) {
    // OGRE pads mesh bounds by a hundredth of their size.
    EXPECT_NEAR(p.x, v.x, 0.03);
    EXPECT_NEAR(p.y, v.y, 0.03);
    EXPECT_NEAR(p.z, v.z, 0.03);
}

TEST_F(Draw3DModels, EveryShippedFormatLoadsIntoADrawingAndGoesWithoutATrace) {
    NewLayer();
    for (const ModelCase& model : kShippedModels) {
        SCOPED_TRACE(model.file);
        // Taken anew for each model, so that something left behind by one is reported for that
        // model and not again for those after it.
        const OgreCensus before = TakeCensus(*sceneManager());
        GUID drawing{};
        ASSERT_TRUE(draw_->LoadModelDrawing(ModelPath(model.file), &drawing));
        Ogre::Entity* entity = EntityOf(drawing);
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(entity->getMesh()->getNumSubMeshes(), model.submeshes);
        ASSERT_GE(entity->getNumSubEntities(), 1u);
        const Ogre::SubMesh* sub = entity->getMesh()->getSubMesh(0);
        // Normals are required of every format in the table.
        EXPECT_NE(sub->vertexData->vertexDeclaration->findElementBySemantic(Ogre::VES_NORMAL),
                  nullptr);
        Ogre::Pass* pass = entity->getSubEntity(0)->getMaterial()->getTechnique(0)->getPass(0);
        EXPECT_EQ(pass->getNumTextureUnitStates(), model.textured ? 1u : 0u);
        if (model.textured) {
            // A texture needs coordinates to be placed by, so a textured model must have both.
            EXPECT_NE(sub->vertexData->vertexDeclaration->findElementBySemantic(
                          Ogre::VES_TEXTURE_COORDINATES),
                      nullptr);
            const Ogre::String& texture = pass->getTextureUnitState(0)->getTextureName();
            // The pass holds only the texture's name. Looking it up in the manager shows that the
            // image was really registered, and the width of 4 that it has the expected size.
            ASSERT_TRUE(Ogre::TextureManager::getSingleton().resourceExists(texture));
            EXPECT_EQ(Ogre::TextureManager::getSingleton().getByName(texture)->getWidth(), 4u);
        }
        Point3 min, max;
        ASSERT_TRUE(draw_->GetDrawingBounds(&drawing, &min, &max));
        ExpectNear(min, model.min);
        ExpectNear(max, model.max);

        ASSERT_TRUE(draw_->DestroyDrawing(&drawing));
        // Destroying the drawing must also release the mesh, materials and textures that loading
        // the model brought in.
        EXPECT_EQ(TakeCensus(*sceneManager()), before);
    }
}

TEST_F(Draw3DModels, ObjTextureColoursTheRenderedCube) {
    NewLayer();
    GUID drawing{};
    ASSERT_TRUE(draw_->LoadModelDrawing(ModelPath("cube.obj"), &drawing));
    Ogre::Pass* pass =
        EntityOf(drawing)->getSubEntity(0)->getMaterial()->getTechnique(0)->getPass(0);
    // Kd of the MTL file.
    EXPECT_NEAR(pass->getDiffuse().r, 0.8f, 1e-5f);
    // The values come through floats, so they are compared with a small tolerance instead of
    // exactly.
    EXPECT_NEAR(pass->getDiffuse().g, 0.7f, 1e-5f);
    EXPECT_NEAR(pass->getDiffuse().b, 0.6f, 1e-5f);
}

// A real model of many parts (the spider of Debian's Assimp test models: 19 groups, four
// materials, three textures): one submesh per mesh Assimp gives with the node tree flattened,
// each with its own material, the textured ones with their texture.
TEST_F(Draw3DModels, AModelOfManyMeshesGivesASubmeshForEach) {
    const std::string path = "/usr/share/assimp/models/OBJ/spider.obj";
    Assimp::Importer importer;
    // Assimp reads the file here independently of the host, so the expected number of submeshes
    // comes from the file and not from a fixed figure. PreTransformVertices flattens the node
    // tree, which can change the number of meshes, so the count has to be taken with it set.
    const aiScene* file =
        importer.ReadFile(path, aiProcess_Triangulate | aiProcess_PreTransformVertices);
    ASSERT_NE(file, nullptr) << importer.GetErrorString();
    // With a single mesh the test would say nothing about models of many parts.
    ASSERT_GT(file->mNumMeshes, 1u);

    NewLayer();
    const OgreCensus before = TakeCensus(*sceneManager());
    GUID drawing{};
    ASSERT_TRUE(draw_->LoadModelDrawing(path, &drawing));
    Ogre::Entity* entity = EntityOf(drawing);
    ASSERT_NE(entity, nullptr);
    ASSERT_EQ(entity->getMesh()->getNumSubMeshes(), file->mNumMeshes);
    // A set of names, so that a material shared by several submeshes counts once.
    std::set<std::string> materials;
    unsigned textured = 0;
    for (unsigned i = 0; i < entity->getNumSubEntities(); ++i) {
        const Ogre::MaterialPtr& material = entity->getSubEntity(i)->getMaterial();
        materials.insert(material->getName());
        const Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
        // Parts without a texture are allowed and skipped, but a texture that is named must exist
        // in OGRE.
        if (pass->getNumTextureUnitStates() == 1) {
            ++textured;
            EXPECT_TRUE(Ogre::TextureManager::getSingleton().resourceExists(
                pass->getTextureUnitState(0)->getTextureName()));
        }
    }
    EXPECT_GE(materials.size(), 4u);
    // Makes sure that the lookup in the loop ran at least once.
    EXPECT_GT(textured, 0u);

    ASSERT_TRUE(draw_->DestroyDrawing(&drawing));
    EXPECT_EQ(TakeCensus(*sceneManager()), before);
}

// OGRE's own mesh format, written here by OGRE from a mesh made in the test.
TEST_F(Draw3DModels, OgreMeshFileLoadsThroughOgre) {
    // The file is written before the census, so the helper's own work in OGRE does not enter the
    // comparison.
    const std::string file = WriteTriangleMesh();
    NewLayer();
    const OgreCensus before = TakeCensus(*sceneManager());
    GUID drawing{};
    ASSERT_TRUE(draw_->LoadModelDrawing(file, &drawing));
    ASSERT_NE(EntityOf(drawing), nullptr);
    Point3 min, max;
    ASSERT_TRUE(draw_->GetDrawingBounds(&drawing, &min, &max));
    // The largest corner combines x from the second corner, 3, with y from the third, 2.
    ExpectNear(max, Ogre::Vector3(3, 2, 0));
    ASSERT_TRUE(draw_->DestroyDrawing(&drawing));
    EXPECT_EQ(TakeCensus(*sceneManager()), before);
}

// OGRE's mesh reader ends the program on stated bounds that are not finite or turned inside
// out; such a file is refused before OGRE reads it. Every other one-byte change of a written
// file loads or fails, and leaves nothing behind either way.
TEST_F(Draw3DModels, OgreMeshFilesWithChangedBytesNeverEndTheHost) {
    const std::string written = TAVRO::Test::ReadWholeFileText(WriteTriangleMesh());
    // Finds the record of the bounds by its two-byte mark. The length is given explicitly because
    // the mark starts with a zero byte, at which a plain C string would end.
    const std::size_t bounds = written.find(std::string("\x00\x90", 2));
    ASSERT_NE(bounds, std::string::npos);
    // Six bytes are skipped, the two-byte mark and a four-byte length, to reach the minimum's x.
    // The minimum has three floats of four bytes, so the maximum's x follows 12 bytes later: for a
    // mark at 500 these are 506 and 518.
    const std::size_t minX = bounds + 6;
    const std::size_t maxX = minX + 12;
    // A copy of the written file with one float replaced, so the changes do not add up. The bytes
    // are copied with memcpy because the offset need not be aligned for a float.
    auto withFloat = [&written](std::size_t at, float value) {
        std::string bytes = written;
        std::memcpy(&bytes[at], &value, sizeof(value));
        return bytes;
    };
    NewLayer();
    const OgreCensus before = TakeCensus(*sceneManager());
    // The maximum x is about 3, so a minimum of 10 turns the box inside out. The other two entries
    // put a value that is not finite into one bound each.
    const std::string unsound[] = {
        withFloat(minX, 10.0f), // beyond the maximum
        withFloat(minX, std::numeric_limits<float>::quiet_NaN()),
        withFloat(maxX, std::numeric_limits<float>::infinity()),
    };
    for (const std::string& bytes : unsound) {
        WriteFile("unsound.mesh", bytes);
        GUID drawing{};
        EXPECT_FALSE(draw_->LoadModelDrawing(Scratch("unsound.mesh"), &drawing));
        EXPECT_EQ(TakeCensus(*sceneManager()), before);
    }
    // Each byte is replaced in turn by three values, always starting from the unchanged file.
    // Where the byte already has the value, the file stays as written.
    for (std::size_t at = 0; at < written.size(); ++at) {
        for (const char value : {'\x00', '\x80', '\xff'}) {
            std::string bytes = written;
            bytes[at] = value;
            WriteFile("changed.mesh", bytes);
            GUID drawing{};
            // Either answer is accepted, since many changes do no harm to the format. What counts
            // is that the host keeps running and that the census matches.
            if (draw_->LoadModelDrawing(Scratch("changed.mesh"), &drawing)) {
                EXPECT_TRUE(draw_->DestroyDrawing(&drawing));
            }
            // Fatal, unlike the checks above: after one leak the census would differ for all later
            // bytes too, and the first one is the one to look at.
            ASSERT_EQ(TakeCensus(*sceneManager()), before) << "byte " << at;
        }
    }
}

// Every file of Debian's Assimp test models in a format the host reads, deliberately broken ones
// among them (infinite positions, malformed faces, points and lines only): each loads or fails
// without ending the host, and leaves nothing behind.
TEST_F(Draw3DModels, EveryAssimpTestModelLoadsOrFailsCleanly) {
    const std::set<std::string> read = {".obj", ".gltf", ".glb", ".ply", ".stl", ".dae"};
    std::vector<std::string> files;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator("/usr/share/assimp/models")) {
        // Folders are skipped, and the extension is lowered first so that files ending in .OBJ or
        // .STL are found as well.
        if (entry.is_regular_file() &&
            read.count(TAVRO::Host::Models::AsciiLower(entry.path().extension().string())) != 0) {
            files.push_back(entry.path().string());
        }
    }
    // Guards against a folder with few or no models, for which the loop below would pass without
    // testing much.
    ASSERT_GT(files.size(), 100u);
    const GUID layer = NewLayer();
    const OgreCensus before = TakeCensus(*sceneManager());
    std::size_t loaded = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        GUID drawing{};
        if (draw_->LoadModelDrawing(file, &drawing)) {
            ++loaded;
            EXPECT_TRUE(draw_->DestroyDrawing(&drawing));
        }
        EXPECT_EQ(TakeCensus(*sceneManager()), before);
    }
    // Some files must fail, but a loader that refused everything would also leave nothing behind.
    // More than half have to load, which rules that out.
    EXPECT_GT(loaded, files.size() / 2);
    GUID drawing{};
    // This file must fail and not merely may: its positions are infinite.
    EXPECT_FALSE(draw_->LoadModelDrawing(
        "/usr/share/assimp/models/glTF2/BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb",
        &drawing));
    // Neither the destroyed drawings nor the failed ones may leave a node under the layer.
    EXPECT_EQ(Named(layer)->numChildren(), 0u);
}

// Files that cannot be read (empty, truncated, garbage, without triangles, of another format,
// missing) fail the drawing and leave nothing in OGRE.
TEST_F(Draw3DModels, UnreadableFilesFailAndLeaveNothingBehind) {
    const std::string glb = TAVRO::Test::ReadWholeFileText(ModelPath("cube.glb"));
    WriteFile("truncated.glb", glb.substr(0, glb.size() / 2));
    // The length of 9 counts the bytes written out, two before "solid" and two after it. The 200
    // bytes that follow are filler.
    WriteFile("garbage.stl", std::string("\x01\x02solid\xff\xfe", 9) + std::string(200, '\x7f'));
    // The text at the start is what an OGRE mesh file opens with, so this file gets further than
    // one without it before the filler proves unreadable.
    WriteFile("garbage.mesh", "[MeshSerializer_v1.100]" + std::string(64, '\x11'));
    WriteFile("empty.gltf", "");
    // Readable as a model but made of points only, so there is no triangle to build a mesh from.
    WriteFile("points.obj", "v 0 0 0\nv 1 0 0\np 1\np 2\n");
    WriteFile("broken.dae", "<COLLADA><library_geometries><geometry>");
    // A complete triangle in a format that the host does not read: it is refused for its format,
    // not for its content.
    WriteFile("cube.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n");
    // A folder whose name has a model's extension, so a test of the name alone would let it
    // through.
    std::filesystem::create_directory(Scratch("folder.obj"));
    const std::string files[] = {
        Scratch("truncated.glb"),
        Scratch("garbage.stl"),
        Scratch("garbage.mesh"),
        Scratch("empty.gltf"),
        Scratch("points.obj"),
        Scratch("broken.dae"),
        Scratch("cube.off"),
        Scratch("folder.obj"),
        Scratch("missing.obj"),
        "/usr/share/assimp/models/invalid/empty.obj",
        "/usr/share/assimp/models/invalid/empty.ply",
    };
    const GUID layer = NewLayer();
    const OgreCensus before = TakeCensus(*sceneManager());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        GUID drawing{};
        EXPECT_FALSE(draw_->LoadModelDrawing(file, &drawing));
        EXPECT_EQ(TakeCensus(*sceneManager()), before);
        EXPECT_EQ(Named(layer)->numChildren(), 0u);
    }
}

// A model that names a texture it does not have keeps its colours and loses only the texture.
TEST_F(Draw3DModels, MissingTextureLeavesTheMaterialUntextured) {
    // The triangle has texture coordinates and a material that names an image, so the image that
    // cannot be found is the only thing missing.
    WriteFile("lost.obj", "mtllib lost.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n"
                          "usemtl lost\nf 1/1 2/2 3/3\n");
    WriteFile("lost.mtl", "newmtl lost\nKd 0 1 0\nmap_Kd ../../nowhere/lost.png\n");
    NewLayer();
    GUID drawing{};
    ASSERT_TRUE(draw_->LoadModelDrawing(Scratch("lost.obj"), &drawing));
    Ogre::Pass* pass =
        EntityOf(drawing)->getSubEntity(0)->getMaterial()->getTechnique(0)->getPass(0);
    EXPECT_EQ(pass->getNumTextureUnitStates(), 0u);
    // The green of Kd survives with full opacity, so the lost texture does not make the material
    // fall back to a default.
    EXPECT_EQ(pass->getDiffuse(), Ogre::ColourValue(0, 1, 0, 1));
}

TEST(ModelTexturePaths, StayInsideTheModelsFolder) {
    using TAVRO::Host::Models::TexturePathInFolder;
    // References that lead out of the folder are not refused but cut down to a place inside it:
    // "maps/../../secret.png" becomes "/m/secret.png", and an absolute or drive path keeps only
    // its file name. Backslashes count as separators. A reference that leaves no file name, such
    // as "..", gives an empty path.
    const struct {
        const char* reference;
        const char* path;
    } cases[] = {
        {"tex.png", "/m/tex.png"},
        {"maps/tex.png", "/m/maps/tex.png"},
        {"maps\\tex.png", "/m/maps/tex.png"},
        {"./maps/../tex.png", "/m/tex.png"},
        {"../secret.png", "/m/secret.png"},
        {"maps/../../secret.png", "/m/secret.png"},
        {"/etc/secret.png", "/m/secret.png"},
        {"C:\\textures\\tex.png", "/m/tex.png"},
        {"", ""},
        {"..", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TexturePathInFolder("/m", c.reference), c.path) << c.reference;
    }
}

TEST_F(Draw3DModels, ModelPathsResolveAgainstTheProjectFolderThenThePluginDirectory) {
    std::filesystem::create_directories(Scratch("project"));
    std::filesystem::create_directories(Scratch("plugins"));
    // The same name in both folders shows which one is searched first; the name found only among
    // the plugins then shows the fallback. The contents hardly matter, as paths are resolved here
    // and no model is loaded.
    WriteFile("project/both.obj", "v 0 0 0\n");
    WriteFile("plugins/both.obj", "v 0 0 0\n");
    WriteFile("plugins/only.obj", "v 0 0 0\n");
    TAVRO::Host::HostSettings settings;
    settings.appDirectory = Scratch("plugins");
    // A separate host with its own settings, so the folders set here do not affect the fixture's
    // host.
    TAVRO::Host::CReferenceHost host(settings, TAVRO::Host::HostScene{});
    // Takes the path of a project file, and models are looked up in the folder that holds it. The
    // project file itself is never written in this test.
    host.SetProjectFilePath(Scratch("project/scene.tavro"));

    std::string resolved;
    ASSERT_TRUE(host.ResolveModelPath("both.obj", resolved));
    EXPECT_EQ(resolved, Scratch("project/both.obj"));
    ASSERT_TRUE(host.ResolveModelPath("only.obj", resolved));
    EXPECT_EQ(resolved, Scratch("plugins/only.obj"));
    ASSERT_TRUE(host.ResolveModelPath(ModelPath("cube.obj"), resolved));
    // An absolute path is taken as it is, apart from being normalized, and is not joined to either
    // folder.
    EXPECT_EQ(resolved, std::filesystem::path(ModelPath("cube.obj")).lexically_normal().string());
    // A marker value: failed lookups must leave the output untouched, which the last check
    // confirms after all of them.
    resolved = "kept";
    EXPECT_FALSE(host.ResolveModelPath("missing.obj", resolved));
    EXPECT_FALSE(host.ResolveModelPath(Scratch("missing.obj"), resolved));
    EXPECT_FALSE(host.ResolveModelPath("", resolved));
    EXPECT_FALSE(host.ResolveModelPath("project", resolved)) << "a folder is no model";
    EXPECT_EQ(resolved, "kept");
}

TEST_F(Draw3DModels, ColourNamedObjectColoursAModelByItsDrawingsNodeName) {
    NewLayer();
    const GUID drawing = NewCube();
    // The drawing's node carries its id as text, which is how a model is addressed by name here.
    const std::string name = TAVRO::Platform::GuidToString(drawing);
    const TAVRO::APP::System::ColourBytes translucent{255, 0, 0, 128};
    // Part -1 stands for the whole object, while 0 or more picks one part. The 1 after it leaves
    // lighting on; the second call passes 0 and expects it off.
    ASSERT_TRUE(draw_->ColourNamedObject(name, -1, 1, &translucent, 0));
    Ogre::Pass* pass =
        EntityOf(drawing)->getSubEntity(0)->getMaterial()->getTechnique(0)->getPass(0);
    EXPECT_NEAR(pass->getDiffuse().r, 1.0f, 1e-5f);
    // Colour bytes are scaled by 255, so an alpha of 128 becomes about 0.502, and an alpha below
    // 255 must also turn blending on.
    EXPECT_NEAR(pass->getDiffuse().a, 128 / 255.0f, 1e-5f);
    EXPECT_TRUE(pass->isTransparent());
    EXPECT_TRUE(pass->getLightingEnabled());

    const TAVRO::APP::System::ColourBytes opaque{0, 0, 255, 255};
    ASSERT_TRUE(draw_->ColourNamedObject(name, 0, 0, &opaque, 0));
    // The pass is fetched again because colouring may give the part another material, and the
    // earlier pointer would then show the old one.
    pass = EntityOf(drawing)->getSubEntity(0)->getMaterial()->getTechnique(0)->getPass(0);
    EXPECT_NEAR(pass->getDiffuse().b, 1.0f, 1e-5f);
    // Going back to an opaque colour must undo the blending that the first call turned on.
    EXPECT_FALSE(pass->isTransparent());
    EXPECT_FALSE(pass->getLightingEnabled());

    // Parts count from 0, so 5 asks for a sixth one, and the cube has a single part. An unknown
    // name and a missing colour are refused in the same way.
    EXPECT_FALSE(draw_->ColourNamedObject(name, 5, 0, &opaque, 0)) << "no sixth part";
    EXPECT_FALSE(draw_->ColourNamedObject("nothing of that name", -1, 0, &opaque, 0));
    EXPECT_FALSE(draw_->ColourNamedObject(name, -1, 0, nullptr, 0));
}

} // namespace
} // namespace TAVRO::Test
