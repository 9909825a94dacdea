// Built drawings as a camera sees them: rendered into a texture from a known camera and read
// back pixel by pixel.

#include "Draw3DMaterialSupport.h"

#include "support/RenderedPixels.h"

#include <gtest/gtest.h>

namespace TAVRO::Test {
namespace {

constexpr unsigned kSize = 64;

// Rendered by CameraAboveTheOrigin.
class Draw3DRendered : public Draw3DMaterialTest {
protected:
    void SetUp() override {
        Draw3DMaterialTest::SetUp();
        camera_ = CameraAboveTheOrigin(ogre());
        NewLayer();
    }

    RenderedPixels Render() {
        return RenderedPixels::Render(camera_, kSize, kSize, Ogre::ColourValue::Black);
    }

    // The pixel column or row of a coordinate at z = 0.
    static unsigned Column(double x) { return unsigned(0.5 * kSize + x / 4.142 * kSize / 2); }
    static unsigned Row(double y) { return unsigned(0.5 * kSize - y / 4.142 * kSize / 2); }

    GUID Surface(const MaterialDesc& desc, std::vector<MeshPart> parts) {
        NewMaterial(desc);
        SurfaceGeometry geometry = TAVRO::Test::Surface(std::move(parts));
        GUID id{};
        EXPECT_TRUE(draw_->CreateSurfaceDrawingScene(&geometry, &id));
        return id;
    }

    Ogre::Camera* camera_ = nullptr;
};

TEST_F(Draw3DRendered, ASurfaceAndALineShowWhereTheyAre) {
    Surface(Glowing(1, 0, 0), {Square(-1, -1, 1, 1)});
    NewMaterial(Glowing(0, 1, 0));
    LinePath line;
    line.points = {MeshVertex{-4, 2, 0}, MeshVertex{4, 2, 0}};
    GUID id{};
    ASSERT_TRUE(draw_->CreateLineDrawingScene(&line, &id));

    const RenderedPixels pixels = Render();
    EXPECT_TRUE(NearColour({255, 0, 0, 255}, pixels.at(Column(0), Row(0))));
    EXPECT_TRUE(NearColour({255, 0, 0, 255}, pixels.at(Column(0.8), Row(-0.8))));
    EXPECT_TRUE(NearColour({0, 0, 0, 255}, pixels.at(Column(2), Row(0))));
    // The line is one pixel high: it is on one of the rows around y = 2, left and right of
    // the square.
    for (double x : {-3.0, 3.0}) {
        bool found = false;
        for (int dy = -2; dy <= 2 && !found; ++dy) {
            found = NearColour({0, 255, 0, 255}, pixels.at(Column(x), Row(2) + dy));
        }
        EXPECT_TRUE(found) << "no line at x = " << x;
    }
    EXPECT_TRUE(NearColour({0, 0, 0, 255}, pixels.at(Column(3), Row(-2))));
}

TEST_F(Draw3DRendered, ATranslucentMaterialBlendsWithWhatIsBehind) {
    Surface(Glowing(1, 0, 0), {Square(-2, -2, 2, 2)});
    // In front, half opaque blue over the left half only.
    Surface(Glowing(0, 0, 1, 0.5f), {Square(-3, -1, 0, 1, 1)});
    const RenderedPixels pixels = Render();
    EXPECT_TRUE(NearColour({128, 0, 128, 255}, pixels.at(Column(-1), Row(0)), 4));
    EXPECT_TRUE(NearColour({255, 0, 0, 255}, pixels.at(Column(1), Row(0))));
    EXPECT_TRUE(NearColour({0, 0, 128, 255}, pixels.at(Column(-2.6), Row(0)), 4));
}

// What each material kind shows, as MaterialKind says: a red texture on a material whose lit
// colour is green (emissive), rendered and read back.
TEST_F(Draw3DRendered, EachMaterialKindShowsWhatItsHeaderSays) {
    using namespace TAVRO::APP::System;
    const GUID red = NewTexture(PixelFromBytes(255, 0, 0));
    const Rgba kRed{255, 0, 0, 255};
    const Rgba kGreen{0, 255, 0, 255};
    const Rgba kBlack{0, 0, 0, 255};
    // Half the texture and a quarter of the lit colour.
    const Rgba kHalf{128, 64, 0, 255};
    const struct {
        int32_t kind;
        float blend;
        bool alphaTexture;
        Rgba shown;
    } cases[] = {
        {kMaterialBlendedTexture, 0.0f, false, kGreen},
        {kMaterialBlendedTexture, 0.5f, false, kHalf},
        {kMaterialBlendedTexture, 1.0f, false, kRed},
        {kMaterialBlendedCutOut, 0.0f, false, kGreen},
        {kMaterialBlendedCutOut, 1.0f, false, kRed},
        {kMaterialBlendedWrapped, 0.0f, false, kGreen},
        {kMaterialBlendedWrapped, 1.0f, false, kRed},
        {kMaterialUntextured, 1.0f, false, kGreen},
        {kMaterialTexture, 0.0f, false, kRed},
        {kMaterialBump, 0.0f, false, kRed}, // no provider: as kMaterialTexture
        {6, 0.0f, false, kGreen},
        {6, 0.5f, false, Rgba{0, 128, 0, 255}},
        {6, 1.0f, false, kBlack},
        {kMaterialBlendedTexture, 0.0f, true, kRed},
        {kMaterialTexture, 0.0f, true, kRed},
        {kMaterialBlendedCutOut, 0.0f, true, kRed},
        {kMaterialBlendedWrapped, 0.0f, true, kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", blend " << c.blend
                                        << (c.alphaTexture ? ", alpha texture" : ""));
        MaterialDesc desc = Glowing(0, 1, 0);
        desc.kind = c.kind;
        desc.textureId = red;
        desc.textureBlend = c.blend;
        desc.alphaTexture = c.alphaTexture;
        const GUID drawing = Surface(desc, {Square(-1, -1, 1, 1)});
        EXPECT_TRUE(NearColour(c.shown, Render().at(Column(0), Row(0)), 4));
        ASSERT_TRUE(draw_->DestroyDrawing(&drawing));
    }
}

// A normal map whose left texel leans towards -x and right texel towards +x, on a square lit
// from the left: with the bump material the left half is brighter; the texture alone shows the
// map's own colours instead.
TEST_F(Draw3DRendered, TheBumpMaterialShowsReliefUnderALight) {
    Ogre::Light* light = sceneManager()->createLight();
    light->setType(Ogre::Light::LT_POINT);
    light->setDiffuseColour(Ogre::ColourValue::White);
    Ogre::SceneNode* lightNode = sceneManager()->getRootSceneNode()->createChildSceneNode();
    lightNode->setPosition(-6, 0, 2);
    lightNode->attachObject(light);

    // (n + 1) / 2 of (-0.6, 0, 0.8) and (0.6, 0, 0.8).
    TextureImage image;
    image.width = 2;
    image.height = 1;
    image.pixels = {0xFF3380E5u, 0xFFCC80E5u};
    GUID texture{};
    ASSERT_TRUE(draw_->CreateTexture(&image, &texture));
    MaterialDesc desc;
    desc.kind = 3;
    desc.textureId = texture;
    desc.ambient = {0, 0, 0, 1};
    desc.diffuse = {1, 1, 1, 1};

    // Without a provider kind 3 is kind 2: the texture's colours.
    const GUID plain = Surface(desc, {Square(-2, -1, 2, 1)});
    const RenderedPixels flat = Render();
    ASSERT_TRUE(draw_->DestroyDrawing(&plain));
    EXPECT_TRUE(NearColour({0x33, 0x80, 0xE5, 255}, flat.at(Column(-1), Row(0)), 6));
    EXPECT_TRUE(NearColour({0xCC, 0x80, 0xE5, 255}, flat.at(Column(1), Row(0)), 6));

    RegisterProvider(host_->BumpMaterials());
    const GUID bumped = Surface(desc, {Square(-2, -1, 2, 1)});
    const std::string materialName =
        sceneManager()->getManualObject(Name(bumped))->getSections().at(0)->getMaterialName();
    const Ogre::Pass* pass =
        Ogre::MaterialManager::getSingleton().getByName(materialName)->getTechnique(0)->getPass(0);
    ASSERT_TRUE(pass->hasFragmentProgram()) << "the provider's material";
    const RenderedPixels relief = Render();
    const Rgba left = relief.at(Column(-1), Row(0));
    const Rgba right = relief.at(Column(1), Row(0));
    // Grey shades: the light is white and the surface white.
    EXPECT_GT(int(left[0]), int(right[0]) + 60)
        << "left " << int(left[0]) << ", right " << int(right[0]);
    EXPECT_NEAR(int(left[0]), int(left[2]), 3);
    EXPECT_FALSE(NearColour(flat.at(Column(-1), Row(0)), left, 20));
}

} // namespace
} // namespace TAVRO::Test
