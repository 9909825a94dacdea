/*
 * Draws a small scene through the shared OGRE fixture and checks the picture's pixels, then checks
 * the fixture's own cleanup and a PNG round trip. The helpers build on each other: the texture
 * goes into a material, the mesh refers to that material by name, and the overlay panel gets a
 * flat-coloured material of its own. What they make is registered with OGRE's managers under fixed
 * names, so calling a helper twice without a cleanup between would clash.
 */
#include "support/OgreFixture.h"
#include "support/RenderedPixels.h"

#include <OgreOverlay.h>
#include <OgreOverlayManager.h>
#include <OgrePanelOverlayElement.h>

#include <vector>

namespace TAVRO::Test {
namespace {

constexpr unsigned kPictureSize = 64;
// The three colours lie far apart, so a sampled pixel tells which of background, quad or panel was
// drawn there.
const Rgba kBackground = {0, 0, 255, 255};
const Rgba kTexel = {40, 200, 90, 255};
const Rgba kPanel = {230, 20, 20, 255};

// Maps 0..255 to 0..1, so 255 becomes 1.0 and 40 about 0.157.
Ogre::ColourValue ToColour(const Rgba& c) {
    return Ogre::ColourValue(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f);
}

// Adds nothing to OgreTest; it gives these tests a suite name of their own.
class OgreFixtureTest : public OgreTest {};

// All 16 texels are alike, so neither filtering nor the exact texture coordinate can change the
// colour that is read back.
Ogre::TexturePtr MakeTextureFromPixels(const Ogre::String& group) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 4 * 4; ++i)
        pixels.insert(pixels.end(), kTexel.begin(), kTexel.end());
    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().createManual(
        "FixtureTexel", group, Ogre::TEX_TYPE_2D, 4, 4, 0, Ogre::PF_BYTE_RGBA);
    // PixelBox only points at the vector's memory. The blit copies the bytes into the texture, so
    // the vector may go when the function returns.
    texture->getBuffer()->blitFromMemory(
        Ogre::PixelBox(4, 4, 1, Ogre::PF_BYTE_RGBA, pixels.data()));
    return texture;
}

Ogre::MaterialPtr MakeTexturedMaterial(const Ogre::String& group, const Ogre::TexturePtr& texture) {
    Ogre::MaterialPtr material =
        Ogre::MaterialManager::getSingleton().create("FixtureTextured", group);
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    // Without lighting the texel colour reaches the picture unshaded, which the pixel comparison
    // needs. With culling off, the quad shows whichever way its corners wind.
    pass->setLightingEnabled(false);
    pass->setCullingMode(Ogre::CULL_NONE);
    pass->createTextureUnitState()->setTexture(texture);
    return material;
}

// Overlay elements draw unlit, so the pass takes its flat colour from a texture unit that
// outputs a constant instead of sampling.
Ogre::MaterialPtr MakeColourMaterial(const Ogre::String& group) {
    Ogre::MaterialPtr material =
        Ogre::MaterialManager::getSingleton().create("FixturePanel", group);
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setLightingEnabled(false);
    pass->createTextureUnitState()->setColourOperationEx(Ogre::LBX_SOURCE1, Ogre::LBS_MANUAL,
                                                         Ogre::LBS_CURRENT, ToColour(kPanel));
    return material;
}

// A 2 x 2 quad in the z = 0 plane, facing the main camera, turned into a mesh.
Ogre::MeshPtr MakeQuadMesh(Ogre::SceneManager* scene, const Ogre::String& material,
                           const Ogre::String& group) {
    Ogre::ManualObject* quad = scene->createManualObject("FixtureQuad");
    quad->begin(material, Ogre::RenderOperation::OT_TRIANGLE_LIST, group);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
        quad->position(c[0], c[1], 0);
        quad->normal(0, 0, 1);
        // Maps -1..1 to 0..1 and turns the vertical axis over, since texture rows count from the
        // top: corner (-1, -1) gets (0, 1) and corner (1, 1) gets (1, 0).
        quad->textureCoord((c[0] + 1) / 2, (1 - c[1]) / 2);
    }
    // Adds two triangles that share corners by index, so the mesh has four vertices and not six.
    quad->quad(0, 1, 2, 3);
    quad->end();
    Ogre::MeshPtr mesh = quad->convertToMesh("FixtureQuadMesh", group);
    // The mesh has its own copy of the geometry, so the manual object is no longer needed.
    scene->destroyManualObject(quad);
    return mesh;
}

Ogre::PanelOverlayElement* ShowPanelInTopLeftQuarter(const Ogre::String& material,
                                                     const Ogre::String& group) {
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    Ogre::Overlay* overlay = overlays.create("FixtureOverlay");
    auto* panel = static_cast<Ogre::PanelOverlayElement*>(
        overlays.createOverlayElement("Panel", "FixturePanel"));
    // Relative metrics measure in fractions of the target: 0.25 by 0.25 covers 16 x 16 pixels of a
    // 64 x 64 picture.
    panel->setMetricsMode(Ogre::GMM_RELATIVE);
    panel->setPosition(0, 0);
    panel->setDimensions(0.25f, 0.25f);
    panel->setMaterialName(material, group);
    overlay->add2D(panel);
    // An overlay starts hidden and would not be drawn without this.
    overlay->show();
    return panel;
}

TEST_F(OgreFixtureTest, RendersMeshTextureAndOverlayIntoATextureAndReadsThePixelsBack) {
    const Ogre::String& group = ogre().resourceGroup();
    Ogre::SceneManager* scene = sceneManager();

    const Ogre::TexturePtr texture = MakeTextureFromPixels(group);
    const Ogre::MaterialPtr textured = MakeTexturedMaterial(group, texture);
    const Ogre::MeshPtr mesh = MakeQuadMesh(scene, textured->getName(), group);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(1u, mesh->getNumSubMeshes());
    EXPECT_EQ(4u, mesh->getSubMesh(0)->vertexData->vertexCount);
    Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode("FixtureNode");
    node->attachObject(scene->createEntity("FixtureEntity", mesh));

    ShowPanelInTopLeftQuarter(MakeColourMaterial(group)->getName(), group);

    const RenderedPixels pixels =
        RenderedPixels::Render(camera(), kPictureSize, kPictureSize, ToColour(kBackground));
    // Pixel (32, 32) looks at the quad in the middle and (4, 4) lies inside the panel's 16 x 16
    // pixels. The other two samples, (4, 60) and (60, 4), must stay background, which catches a
    // picture turned upside down or a panel stretched along one axis.
    EXPECT_TRUE(NearColour(kTexel, pixels.at(kPictureSize / 2, kPictureSize / 2))) << "quad";
    EXPECT_TRUE(NearColour(kPanel, pixels.at(4, 4))) << "overlay panel, top left";
    EXPECT_TRUE(NearColour(kBackground, pixels.at(4, kPictureSize - 4))) << "bottom left";
    EXPECT_TRUE(NearColour(kBackground, pixels.at(kPictureSize - 4, 4))) << "top right";

    // The hidden window renders too.
    EXPECT_TRUE(ogre().root().renderOneFrame());
}

// Leaves behind one thing of each kind, named and unnamed, and moves the main camera. The cleanup
// has to remove the leftovers yet keep the fixture's own camera and viewport and OGRE's built-in
// materials.
TEST_F(OgreFixtureTest, ClearSceneRemovesWhatATestMade) {
    Ogre::SceneManager* scene = sceneManager();
    scene->getRootSceneNode()->createChildSceneNode("LeftOverNode");
    ogre().createCamera("LeftOverCamera");
    Ogre::Camera* unnamed = ogre().createCamera();
    ogre().window()->addViewport(unnamed, 5);
    Ogre::MaterialManager::getSingleton().create("LeftOverMaterial", ogre().resourceGroup());
    Ogre::OverlayManager::getSingleton().create("LeftOverOverlay");
    camera()->getParentSceneNode()->translate(5, 5, 5);

    ogre().clearScene();

    EXPECT_FALSE(scene->hasSceneNode("LeftOverNode"));
    EXPECT_EQ(1u, scene->getCameras().size());
    EXPECT_EQ(1u, ogre().window()->getNumViewports());
    EXPECT_EQ(camera(), ogre().viewport()->getCamera());
    ASSERT_TRUE(camera()->isAttached());
    // The camera's node must be back at its starting place, not at the (5, 5, 5) offset added
    // above.
    EXPECT_EQ(Ogre::Vector3(0, 0, 10), camera()->getParentSceneNode()->getPosition());
    EXPECT_FALSE(Ogre::MaterialManager::getSingleton().resourceExists("LeftOverMaterial"));
    EXPECT_EQ(nullptr, Ogre::OverlayManager::getSingleton().getByName("LeftOverOverlay"));
    EXPECT_TRUE(Ogre::MaterialManager::getSingleton().getByName("BaseWhite")) << "built-in";
}

// Textures are read from and pictures written to image files through OGRE's codecs.
TEST_F(OgreFixtureTest, PngImagesEncodeAndDecodeThroughOgresCodecs) {
    Ogre::Image picture(Ogre::PF_BYTE_RGBA, 3, 2);
    // The two pixels set are opposite corners, (0, 0) and (2, 1), so flipped rows or swapped axes
    // would show. The others are not set and not checked.
    picture.setColourAt(Ogre::ColourValue(1, 0, 0, 1), 0, 0, 0);
    picture.setColourAt(Ogre::ColourValue(0, 1, 0, 0.5f), 2, 1, 0);

    Ogre::DataStreamPtr png = picture.encode("png");
    ASSERT_TRUE(png);
    Ogre::Image decoded;
    decoded.load(png, "png");

    ASSERT_EQ(3u, decoded.getWidth());
    ASSERT_EQ(2u, decoded.getHeight());
    EXPECT_EQ(Ogre::ColourValue(1, 0, 0, 1), decoded.getColourAt(0, 0, 0));
    // Half has no exact 8-bit value: it is stored as 127/255 or 128/255, so the check allows one
    // step. 0 and 1 survive exactly and are compared as such.
    EXPECT_NEAR(0.5, decoded.getColourAt(2, 1, 0).a, 1.0 / 255);
    EXPECT_EQ(1.0f, decoded.getColourAt(2, 1, 0).g);
}

} // namespace
} // namespace TAVRO::Test
