// The textures of model files loaded through the reference host, read back from OGRE: each
// carries every mip level down to 1 x 1, made on the CPU from the decoded pixels as the drawing
// service's textures are, and none asks the render system for levels of its own.

#include "Draw3DFixture.h"

#include "host/materials/MipChain.h"
#include "host/materials/TextureFromPixels.h"
#include "host/models/ModelImport.h"
#include "support/ScratchDirectory.h"
#include "support/WholeFile.h"

#include <stb/stb_image_write.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace TAVRO::Test {
namespace {

using TAVRO::Host::MipLevel;
using TAVRO::Host::MipLevelCount;
using TAVRO::Host::NextMipLevel;
using Bytes = std::array<uint8_t, 4>;

// Pixels 0xAARRGGBB that differ from their neighbours in every channel, alpha included.
std::vector<uint32_t> Noise(int32_t width, int32_t height) {
    std::vector<uint32_t> pixels(std::size_t(width) * height);
    uint32_t state = 2024u;
    for (uint32_t& p : pixels) {
        state = state * 1664525u + 1013904223u;
        p = state;
    }
    return pixels;
}

std::vector<Bytes> AsRgba(const std::vector<uint32_t>& pixels) {
    std::vector<Bytes> rgba;
    for (uint32_t p : pixels) {
        rgba.push_back({uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
    }
    return rgba;
}

// One mip level of `texture` as red, green, blue, alpha bytes, row by row.
std::vector<Bytes> ReadBack(const Ogre::Texture& texture, uint32_t level) {
    const Ogre::HardwarePixelBufferSharedPtr buffer =
        const_cast<Ogre::Texture&>(texture).getBuffer(0, level);
    std::vector<Bytes> pixels(std::size_t(buffer->getWidth()) * buffer->getHeight());
    buffer->blitToMemory(Ogre::PixelBox(buffer->getWidth(), buffer->getHeight(), 1,
                                        Ogre::PF_BYTE_RGBA, pixels.data()));
    return pixels;
}

class Draw3DModelTextures : public Draw3DTest {
protected:
    std::string Scratch(const std::string& name) const { return scratch_.File(name); }

    // The textures the model drawing `drawing` shows, in the order of its submeshes.
    std::vector<Ogre::TexturePtr> TexturesOf(const GUID& drawing) {
        std::vector<Ogre::TexturePtr> textures;
        Ogre::SceneNode* node = Named(drawing);
        EXPECT_NE(node, nullptr);
        auto* entity =
            node == nullptr ? nullptr : dynamic_cast<Ogre::Entity*>(node->getAttachedObject(0));
        EXPECT_NE(entity, nullptr);
        for (unsigned i = 0; entity != nullptr && i < entity->getNumSubEntities(); ++i) {
            const Ogre::Pass* pass =
                entity->getSubEntity(i)->getMaterial()->getTechnique(0)->getPass(0);
            for (unsigned t = 0; t < pass->getNumTextureUnitStates(); ++t) {
                Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().getByName(
                    pass->getTextureUnitState(t)->getTextureName());
                EXPECT_TRUE(texture) << pass->getTextureUnitState(t)->getTextureName();
                if (texture) {
                    textures.push_back(texture);
                }
            }
        }
        return textures;
    }

    TAVRO::Test::ScratchDirectory scratch_;
};

::testing::AssertionResult HasItsWholeChainOfItsOwn(const Ogre::Texture& texture) {
    const int32_t levels = MipLevelCount(static_cast<int32_t>(texture.getWidth()),
                                         static_cast<int32_t>(texture.getHeight()));
    if (static_cast<int32_t>(texture.getNumMipmaps()) + 1 != levels) {
        return ::testing::AssertionFailure()
               << texture.getName() << " (" << texture.getWidth() << " x " << texture.getHeight()
               << ") has " << texture.getNumMipmaps() + 1 << " levels, not " << levels;
    }
    if ((texture.getUsage() & Ogre::TU_AUTOMIPMAP) != 0) {
        return ::testing::AssertionFailure()
               << texture.getName() << " has the render system make its levels";
    }
    return ::testing::AssertionSuccess();
}

// A model whose texture has odd sides (and one pixel, and one row of three): every level OGRE
// holds is, byte for byte, the level the CPU chain makes from the file's pixels.
TEST_F(Draw3DModelTextures, EveryLevelIsTheCpuChainOfTheDecodedPixels) {
    const struct { int32_t width, height; } sizes[] = {{77, 45}, {1, 1}, {128, 3}, {64, 64}};
    NewLayer();
    for (const auto& size : sizes) {
        const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(name);
        const std::vector<uint32_t> pixels = Noise(size.width, size.height);
        const std::vector<Bytes> rgba = AsRgba(pixels);
        ASSERT_NE(stbi_write_png(Scratch(name + ".png").c_str(), size.width, size.height, 4,
                                 rgba.data(), size.width * 4),
                  0);
        ASSERT_TRUE(WriteWholeFileText(Scratch(name + ".mtl"),
                                       "newmtl noise\nKd 1 1 1\nmap_Kd " + name + ".png\n"));
        ASSERT_TRUE(WriteWholeFileText(
            Scratch(name + ".obj"), "mtllib " + name +
                                        ".mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                        "vt 0 0\nvt 1 0\nvt 0 1\nusemtl noise\nf 1/1 2/2 3/3\n"));

        GUID drawing{};
        ASSERT_TRUE(draw_->LoadModelDrawing(Scratch(name + ".obj"), &drawing));
        const std::vector<Ogre::TexturePtr> textures = TexturesOf(drawing);
        ASSERT_EQ(textures.size(), 1u);
        const Ogre::Texture& texture = *textures[0];
        ASSERT_EQ(texture.getWidth(), uint32_t(size.width));
        ASSERT_EQ(texture.getHeight(), uint32_t(size.height));
        EXPECT_TRUE(HasItsWholeChainOfItsOwn(texture));

        MipLevel level{size.width, size.height, pixels};
        for (uint32_t at = 0; at <= texture.getNumMipmaps(); ++at) {
            SCOPED_TRACE("level " + std::to_string(at));
            if (at > 0) {
                level = NextMipLevel(level.pixels, level.width, level.height);
            }
            EXPECT_TRUE(ReadBack(texture, at) == AsRgba(level.pixels));
        }
        ASSERT_TRUE(draw_->DestroyDrawing(&drawing));
    }
}

// The textures of the shipped test models and of Debian's spider (three JPEG textures) carry
// their whole chain too.
TEST_F(Draw3DModelTextures, TexturedTestModelsHaveTheirWholeChains) {
    const std::string models[] = {ModelPath("cube.obj"), ModelPath("cube.gltf"),
                                  ModelPath("cube.glb"), "/usr/share/assimp/models/OBJ/spider.obj"};
    NewLayer();
    for (const std::string& model : models) {
        SCOPED_TRACE(model);
        GUID drawing{};
        ASSERT_TRUE(draw_->LoadModelDrawing(model, &drawing));
        const std::vector<Ogre::TexturePtr> textures = TexturesOf(drawing);
        EXPECT_FALSE(textures.empty());
        for (const Ogre::TexturePtr& texture : textures) {
            EXPECT_TRUE(HasItsWholeChainOfItsOwn(*texture));
        }
        ASSERT_TRUE(draw_->DestroyDrawing(&drawing));
    }
}

// A texture longer than a texture may be (within the model's pixel budget) leaves its material
// untextured with a warning that says why; the model loads.
TEST_F(Draw3DModelTextures, ATextureTooLongForTheRenderSystemIsAWarning) {
    const int32_t side = TAVRO::Host::kMaxTextureSide + 1;
    const std::vector<unsigned char> row(std::size_t(side) * 3, 0x80);
    ASSERT_NE(stbi_write_png(Scratch("long.png").c_str(), side, 1, 3, row.data(), side * 3), 0);
    ASSERT_TRUE(
        WriteWholeFileText(Scratch("long.mtl"), "newmtl long\nKd 0 1 0\nmap_Kd long.png\n"));
    ASSERT_TRUE(WriteWholeFileText(Scratch("long.obj"),
                                   "mtllib long.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                   "vt 0 0\nvt 1 0\nvt 0 1\nusemtl long\nf 1/1 2/2 3/3\n"));
    const OgreCensus before = TakeCensus(*sceneManager());
    Ogre::SceneNode* node = sceneManager()->getRootSceneNode()->createChildSceneNode();
    TAVRO::Host::Models::ImportedModel made;
    TAVRO::Host::Models::ImportReport report;
    ASSERT_TRUE(TAVRO::Host::Models::ImportModel(*sceneManager(), *node, Scratch("long.obj"),
                                                 ogre().resourceGroup(), made, report))
        << report.failure;
    EXPECT_TRUE(made.textures.empty());
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("texture 0 cannot be made"), std::string::npos)
        << report.warnings[0];
    EXPECT_NE(report.warnings[0].find(std::to_string(TAVRO::Host::kMaxTextureSide)),
              std::string::npos)
        << report.warnings[0];
    const Ogre::Pass* pass =
        made.entities.at(0)->getSubEntity(0)->getMaterial()->getTechnique(0)->getPass(0);
    EXPECT_EQ(pass->getNumTextureUnitStates(), 0u);
    EXPECT_EQ(pass->getDiffuse(), Ogre::ColourValue(0, 1, 0, 1));
    TAVRO::Host::Models::RemoveImported(*sceneManager(), made);
    sceneManager()->destroySceneNode(node);
    EXPECT_EQ(TakeCensus(*sceneManager()), before);
}

} // namespace
} // namespace TAVRO::Test
