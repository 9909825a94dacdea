// Materials and textures of the 3D drawing service, read back from the real OGRE material, pass
// and texture unit.

#include "Draw3DMaterialSupport.h"

#include "host/materials/BumpMaterialRegistration.h"

#include <TAVRO/PLATFORM/Module.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TAVRO::Test {
namespace {

using Ogre::ColourValue;

// What a description must become in OGRE.
struct MaterialCase {
    // Streamed into the assertions, so that a failure names its row.
    std::string what;
    // The rows include -1 and 7 to cover values outside the textured kinds; both end up without a
    // texture unit.
    int32_t kind;
    // Has no effect on the expected settings of an untextured kind; in a textured one it switches
    // blending on and changes addressing and blend operations.
    bool alphaTexture;
    float opacity;
    // Gives the weight w, but not for every kind: in these rows kind 1 behaves as w = 0 and kinds
    // 2 and 3 as w = 1, whatever is set here.
    float textureBlend;
    // Expected:
    float colourScale; // 1 - w
    // True when the opacity is not 1, or when a textured kind has alphaTexture set.
    bool blended;      // SBT_TRANSPARENT_ALPHA
    // True for kinds 0 and 2 to 5. The fields that describe the texture unit are compared only
    // when this is set, so their values in untextured rows are fillers.
    bool textured;     // one texture unit
    // Mirrored without alphaTexture; with it, clamped for kinds 0, 2 and 3 and wrapped for kinds 4
    // and 5.
    Ogre::TextureAddressingMode addressing;
    // Without alphaTexture the texture is mixed in by a fixed factor. With it, kinds 2, 3 and 4
    // take the texture colour as it is, while kinds 0 and 5 multiply.
    Ogre::LayerBlendOperationEx colourOperation;
    Ogre::LayerBlendSource colourSource2;
    // The texture's share w under LBX_BLEND_MANUAL, otherwise 0. For w = 0.25 the result is a
    // quarter texture and three quarters of the current colour.
    float colourFactor;
    bool alphaFromTexture; // alpha operation LBX_SOURCE1 from the texture
    // Set in the same rows as alphaFromTexture: fragments with an alpha below 128 are dropped,
    // which cuts holes instead of blending them.
    bool alphaRejected;    // CMPF_GREATER_EQUAL 128
};

constexpr auto WRAP = Ogre::TextureUnitState::TAM_WRAP;
constexpr auto CLAMP = Ogre::TextureUnitState::TAM_CLAMP;
constexpr auto MIRROR = Ogre::TextureUnitState::TAM_MIRROR;

const std::vector<MaterialCase>& Cases() {
    using namespace Ogre;
    // Rows are filled by position, so a field added to or moved within MaterialCase needs the same
    // change in every row; swapping two neighbouring bools would still compile.
    static const std::vector<MaterialCase> cases = {
        // what                    kind alpha opacity blend | scale blend tex addr op src2 factor
        // a-tex reject
        {"kind 1 plain", 1, false, 1.0f, 0.7f, 1.0f, false, false, WRAP, LBX_MODULATE, LBS_TEXTURE,
         0, false, false},
        {"kind 1 translucent", 1, false, 0.5f, 0.7f, 1.0f, true, false, WRAP, LBX_MODULATE,
         LBS_TEXTURE, 0, false, false},
        {"kind 1 alphaTexture has no texture", 1, true, 1.0f, 0.0f, 1.0f, false, false, WRAP,
         LBX_MODULATE, LBS_TEXTURE, 0, false, false},
        {"kind 0 blended by w", 0, false, 1.0f, 0.25f, 0.75f, false, true, MIRROR, LBX_BLEND_MANUAL,
         LBS_CURRENT, 0.25f, false, false},
        {"kind 0 alphaTexture: no rejection", 0, true, 1.0f, 0.25f, 0.75f, true, true, CLAMP,
         LBX_MODULATE, LBS_MANUAL, 0, false, false},
        {"kind 0 translucent", 0, false, 0.4f, 0.5f, 0.5f, true, true, MIRROR, LBX_BLEND_MANUAL,
         LBS_CURRENT, 0.5f, false, false},
        {"kind 2 texture only", 2, false, 1.0f, 0.3f, 0.0f, false, true, MIRROR, LBX_BLEND_MANUAL,
         LBS_CURRENT, 1.0f, false, false},
        {"kind 2 alphaTexture cuts out", 2, true, 1.0f, 0.3f, 0.0f, true, true, CLAMP, LBX_SOURCE1,
         LBS_CURRENT, 0, true, true},
        {"kind 3 without provider is kind 2", 3, true, 0.8f, 0.3f, 0.0f, true, true, CLAMP,
         LBX_SOURCE1, LBS_CURRENT, 0, true, true},
        {"kind 4 alphaTexture wraps and cuts out", 4, true, 1.0f, 0.6f, 0.4f, true, true, WRAP,
         LBX_SOURCE1, LBS_CURRENT, 0, true, true},
        {"kind 4 plain", 4, false, 1.0f, 0.6f, 0.4f, false, true, MIRROR, LBX_BLEND_MANUAL,
         LBS_CURRENT, 0.6f, false, false},
        {"kind 5 alphaTexture wraps, no rejection", 5, true, 0.9f, 1.0f, 0.0f, true, true, WRAP,
         LBX_MODULATE, LBS_MANUAL, 0, false, false},
        {"kind 7 untextured, keeps its weight", 7, false, 1.0f, 0.2f, 0.8f, false, false, WRAP,
         LBX_MODULATE, LBS_TEXTURE, 0, false, false},
        {"kind -1 untextured, translucent", -1, true, 0.5f, 0.5f, 0.5f, true, false, WRAP,
         LBX_MODULATE, LBS_TEXTURE, 0, false, false},
    };
    return cases;
}

// Compares with a small tolerance, because the expected values are products of floats such as
// 0.75f * 0.2f.
void ExpectColour(const ColourValue& actual, float r, float g, float b, float a,
                  const std::string& what) {
    EXPECT_NEAR(actual.r, r, 1e-6f) << what;
    EXPECT_NEAR(actual.g, g, 1e-6f) << what;
    EXPECT_NEAR(actual.b, b, 1e-6f) << what;
    EXPECT_NEAR(actual.a, a, 1e-6f) << what;
}

// Builds one material per row of Cases() and reads every setting back from its first pass. The
// ASSERT checks guard pointers and indexes used further down and end the whole loop; the EXPECT
// checks let the remaining rows run.
TEST_F(Draw3DMaterialTest, DescriptionsBecomeTheseOgreSettings) {
    // Made once before the loop, so all rows share the host's first texture and its name.
    const GUID texture = NewTexture(0x80FF8040u);
    const std::string textureName = "AppHostTexture_1"; // the host's first
    for (const MaterialCase& c : Cases()) {
        MaterialDesc desc;
        desc.kind = c.kind;
        desc.textureId = texture;
        desc.alphaTexture = c.alphaTexture;
        desc.opacity = c.opacity;
        desc.textureBlend = c.textureBlend;
        // All four colours carry alpha 0.5, which must not come through: the expected alpha is 1
        // for ambient and emissive and the opacity for diffuse and specular.
        desc.ambient = {0.2f, 0.4f, 0.6f, 0.5f};
        desc.diffuse = {1.0f, 0.5f, 0.25f, 0.5f};
        desc.specular = {0.1f, 0.2f, 0.3f, 0.5f};
        desc.emissive = {0.4f, 0.3f, 0.2f, 0.5f};
        desc.shininess = 0.5f;
        // A null id for each row makes the service give out a new one, so no row meets the
        // material of an earlier row.
        GUID id{};
        ASSERT_TRUE(draw_->CreateMaterial(&desc, false, &id)) << c.what;
        const Ogre::MaterialPtr material = OgreMaterial(id);
        ASSERT_TRUE(material) << c.what;
        EXPECT_TRUE(material->isLoaded()) << c.what;
        ASSERT_EQ(material->getNumTechniques(), 1u) << c.what;
        const Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
        // For kind 0 with textureBlend 0.25, k is 0.75 and the ambient red of 0.2 becomes 0.15.
        // The colours give up the share that the texture takes over.
        const float k = c.colourScale;
        const float alpha = c.opacity;
        ExpectColour(pass->getAmbient(), k * 0.2f, k * 0.4f, k * 0.6f, 1.0f, c.what);
        ExpectColour(pass->getDiffuse(), k * 1.0f, k * 0.5f, k * 0.25f, alpha, c.what);
        ExpectColour(pass->getSpecular(), k * 0.1f, k * 0.2f, k * 0.3f, alpha, c.what);
        ExpectColour(pass->getSelfIllumination(), k * 0.4f, k * 0.3f, k * 0.2f, 1.0f, c.what);
        // 255 times the 0.5 set above.
        EXPECT_FLOAT_EQ(pass->getShininess(), 127.5f) << c.what;
        EXPECT_EQ(pass->getCullingMode(), host_->GetCullingMode()) << c.what;

        EXPECT_EQ(pass->getSourceBlendFactor(), c.blended ? Ogre::SBF_SOURCE_ALPHA : Ogre::SBF_ONE)
            << c.what;
        EXPECT_EQ(pass->getDestBlendFactor(),
                  c.blended ? Ogre::SBF_ONE_MINUS_SOURCE_ALPHA : Ogre::SBF_ZERO)
            << c.what;
        // Depth writing stays on in the blended rows as well.
        EXPECT_TRUE(pass->getDepthWriteEnabled()) << c.what;
        EXPECT_TRUE(pass->getDepthCheckEnabled()) << c.what;
        // Forced sorting depends on the opacity alone: kind 2 with alphaTexture and opacity 1 is
        // blended, yet not forced.
        const bool translucent = c.opacity != 1.0f;
        EXPECT_EQ(pass->getTransparentSortingForced(), translucent) << c.what;
        EXPECT_TRUE(pass->getTransparentSortingEnabled()) << c.what;

        EXPECT_EQ(pass->getAlphaRejectFunction(),
                  c.alphaRejected ? Ogre::CMPF_GREATER_EQUAL : Ogre::CMPF_ALWAYS_PASS)
            << c.what;
        if (c.alphaRejected) {
            EXPECT_EQ(pass->getAlphaRejectValue(), 128) << c.what;
            EXPECT_FALSE(pass->isAlphaToCoverageEnabled()) << c.what;
        }

        // Must stop the test on a mismatch, because unit 0 is fetched below.
        ASSERT_EQ(pass->getNumTextureUnitStates(), c.textured ? 1u : 0u) << c.what;
        if (!c.textured) {
            continue;
        }
        const Ogre::TextureUnitState* unit = pass->getTextureUnitState(0);
        EXPECT_EQ(unit->getTextureName(), textureName) << c.what;
        EXPECT_EQ(unit->getTextureCoordSet(), 0u) << c.what;
        EXPECT_EQ(unit->getTextureAddressingMode().u, c.addressing) << c.what;
        EXPECT_EQ(unit->getTextureAddressingMode().v, c.addressing) << c.what;
        EXPECT_EQ(unit->getTextureFiltering(Ogre::FT_MIN), Ogre::FO_ANISOTROPIC) << c.what;
        EXPECT_EQ(unit->getTextureFiltering(Ogre::FT_MAG), Ogre::FO_ANISOTROPIC) << c.what;
        EXPECT_EQ(unit->getTextureFiltering(Ogre::FT_MIP), Ogre::FO_LINEAR) << c.what;
        const Ogre::LayerBlendModeEx& colour = unit->getColourBlendMode();
        EXPECT_EQ(colour.operation, c.colourOperation) << c.what;
        EXPECT_EQ(colour.source1, Ogre::LBS_TEXTURE) << c.what;
        EXPECT_EQ(colour.source2, c.colourSource2) << c.what;
        EXPECT_FLOAT_EQ(colour.factor, c.colourFactor) << c.what;
        const Ogre::LayerBlendModeEx& alphaMode = unit->getAlphaBlendMode();
        if (c.alphaFromTexture) {
            EXPECT_EQ(alphaMode.operation, Ogre::LBX_SOURCE1) << c.what;
            EXPECT_EQ(alphaMode.source1, Ogre::LBS_TEXTURE) << c.what;
            EXPECT_EQ(alphaMode.source2, Ogre::LBS_CURRENT) << c.what;
        } else {
            EXPECT_EQ(alphaMode.operation, Ogre::LBX_MODULATE) << c.what;
        }
    }
}

TEST_F(Draw3DMaterialTest, TexturedKindsNeedATextureOgreKnows) {
    MaterialDesc plain;
    plain.kind = 1;
    plain.textureId = TAVRO::Platform::NewGuid(); // never registered: kind 1 does not look
    // Succeeds although the texture id is unknown; the same id makes the textured kind fail below.
    NewMaterial(plain);

    // Taken after the plain material was made, so any difference later can only come from the
    // failing calls.
    const auto before = ResourceNames(Ogre::MaterialManager::getSingleton());
    MaterialDesc textured;
    textured.kind = 0;
    textured.textureId = plain.textureId;
    GUID id{};
    EXPECT_FALSE(draw_->CreateMaterial(&textured, true, &id));
    // Registered, but gone from OGRE.
    textured.textureId = NewTexture();
    // Removes the texture behind the service's back: its registry still knows the id while OGRE no
    // longer has the resource.
    Ogre::TextureManager::getSingleton().remove("AppHostTexture_1");
    EXPECT_FALSE(draw_->CreateMaterial(&textured, true, &id));
    EXPECT_EQ(ResourceNames(Ogre::MaterialManager::getSingleton()), before);
    // Both failed calls asked to make the material current, and neither registered one under this
    // id.
    EXPECT_FALSE(draw_->SetCurrentMaterial(&id));
}

TEST_F(Draw3DMaterialTest, TexturesAreCheckedBeforeTheHostIsAsked) {
    TextureImage image;
    image.width = 2;
    image.height = 2;
    // Three pixels where 2 x 2 needs four.
    image.pixels = {1, 2, 3};
    GUID id{};
    EXPECT_FALSE(draw_->CreateTexture(&image, &id));
    EXPECT_TRUE(TAVRO::Platform::IsNullGuid(id)) << "no id is given out";
    image.pixels.clear();
    // The pixel count agrees with the size here, 0 for 0 x 0, so it is the empty size itself that
    // is refused.
    image.width = image.height = 0;
    EXPECT_FALSE(draw_->CreateTexture(&image, &id));
    // -2 x -2 multiplies out to the four pixels given, and is refused all the same.
    image.width = image.height = -2;
    image.pixels = {1, 2, 3, 4};
    EXPECT_FALSE(draw_->CreateTexture(&image, &id));
    // The host names its textures in order: had it been asked, this would not be its first.
    image.width = 1;
    image.height = 1;
    // The first valid image: one pixel for 1 x 1, with the id still null from the refusals above.
    image.pixels = {0xFF00FF00u};
    ASSERT_TRUE(draw_->CreateTexture(&image, &id));
    EXPECT_TRUE(Ogre::TextureManager::getSingleton().resourceExists("AppHostTexture_1"));

    // A taken id fails; destroying removes the OGRE texture, a second time is false.
    EXPECT_FALSE(draw_->CreateTexture(&image, &id));
    EXPECT_TRUE(draw_->DestroyTexture(&id));
    EXPECT_FALSE(Ogre::TextureManager::getSingleton().resourceExists("AppHostTexture_1"));
    EXPECT_FALSE(draw_->DestroyTexture(&id));
}

// Uses CreateLineDrawingScene as the probe for the current material: with a layer and a valid line
// in place, it succeeds or fails by whether a current material exists.
TEST_F(Draw3DMaterialTest, DestroyingTheCurrentMaterialClearsItDestroyingAnotherDoesNot) {
    // Line drawings need a current layer too; without one the failure expected below would prove
    // nothing about materials.
    NewLayer();
    // Registered but not made current, so destroying it must leave the choice of the other
    // material untouched.
    const GUID other = NewMaterial(Glowing(0, 1, 0), false);
    const GUID current = NewMaterial(Glowing(1, 0, 0), true);
    LinePath line;
    line.points = {MeshVertex{0, 0, 0}, MeshVertex{1, 0, 0}};

    EXPECT_TRUE(draw_->DestroyMaterial(&other));
    EXPECT_FALSE(OgreMaterial(other));
    GUID first{};
    EXPECT_TRUE(draw_->CreateLineDrawingScene(&line, &first)) << "the current material stays";

    EXPECT_TRUE(draw_->DestroyMaterial(&current));
    GUID second{};
    EXPECT_FALSE(draw_->CreateLineDrawingScene(&line, &second)) << "no current material";
    EXPECT_FALSE(draw_->SetCurrentMaterial(&current));
    EXPECT_FALSE(draw_->DestroyMaterial(&current));
}

TEST_F(Draw3DMaterialTest, AMaterialOgreStillHoldsKeepsItsOwnSettings) {
    // Chosen by the test so that an OGRE material of the same name can exist before the service
    // has heard of the id.
    GUID id = TAVRO::Platform::NewGuid();
    Ogre::MaterialPtr existing = Ogre::MaterialManager::getSingleton().create(
        Name(id), Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    // Blue, whereas the Glowing description has a black diffuse colour, so the value read back
    // tells whose settings survived.
    existing->setDiffuse(0, 0, 1, 1);
    // Drops only the test's own reference; the material manager holds another, so the material
    // lives on.
    existing.reset();
    const MaterialDesc red = Glowing(1, 0, 0);
    // Finding the name taken in OGRE is no failure: the service registers the id and leaves the
    // material's settings alone.
    ASSERT_TRUE(draw_->CreateMaterial(&red, true, &id));
    EXPECT_EQ(OgreMaterial(id)->getTechnique(0)->getPass(0)->getDiffuse(), ColourValue(0, 0, 1));
    EXPECT_TRUE(draw_->SetCurrentMaterial(&id));
}

// Mend: a material that fails half way is not left in OGRE, where the next CreateMaterial with
// the same id would take it as it is.
TEST_F(Draw3DMaterialTest, AHalfMadeMaterialIsRemovedSoTheSameIdBuildsAfresh) {
    // Materials start as copies of OGRE's default settings; without a technique there is no
    // first pass for a translucent material's settings.
    Ogre::MaterialPtr defaults = Ogre::MaterialManager::getSingleton().getDefaultSettings();
    // These defaults are shared by every material created later, so they have to be put back
    // before the test can end.
    defaults->removeAllTechniques();
    const MaterialDesc translucent = Glowing(1, 0, 0, 0.5f);
    GUID id = TAVRO::Platform::NewGuid();
    // Kept in a variable instead of asserted here, because a failing ASSERT would return before
    // the defaults are restored.
    const bool made = draw_->CreateMaterial(&translucent, true, &id);
    defaults->createTechnique()->createPass();
    ASSERT_FALSE(made);
    // The name must be free again, or the second attempt would adopt the unfinished material with
    // its settings as they are.
    EXPECT_FALSE(Ogre::MaterialManager::getSingleton().resourceExists(Name(id)));
    EXPECT_FALSE(draw_->SetCurrentMaterial(&id));

    ASSERT_TRUE(draw_->CreateMaterial(&translucent, true, &id));
    const Ogre::Pass* pass = OgreMaterial(id)->getTechnique(0)->getPass(0);
    // The opacity arrives as diffuse alpha, which shows that the second attempt ran through all
    // the settings and did not reuse a leftover.
    EXPECT_FLOAT_EQ(pass->getDiffuse().a, 0.5f);
    EXPECT_EQ(pass->getSourceBlendFactor(), Ogre::SBF_SOURCE_ALPHA);
}

TEST_F(Draw3DMaterialTest, RenderQueueFollowsOpacityAndAlphaTexture) {
    NewLayer();
    const GUID texture = NewTexture();
    struct Case {
        float opacity;
        bool alphaTexture;
        uint8_t queue;
    };
    // The value 0.999 shows that any opacity short of 1 counts as translucent, with no tolerance.
    // The last row is fully opaque and moves queue through alphaTexture alone.
    const std::vector<Case> cases = {{1.0f, false, host_->GetOpaqueRenderQueue()},
                                     {0.999f, false, host_->GetTranslucentRenderQueue()},
                                     {1.0f, true, host_->GetTranslucentRenderQueue()}};
    for (const Case& c : cases) {
        MaterialDesc desc;
        desc.kind = 0;
        desc.textureId = texture;
        desc.opacity = c.opacity;
        desc.alphaTexture = c.alphaTexture;
        // Becomes current by the helper's default, and the surface created next takes its render
        // queue from it.
        NewMaterial(desc);
        SurfaceGeometry geometry = Surface({Square(0, 0, 1, 1)});
        GUID drawing{};
        ASSERT_TRUE(draw_->CreateSurfaceDrawingScene(&geometry, &drawing));
        EXPECT_EQ(sceneManager()->getManualObject(Name(drawing))->getRenderQueueGroup(), c.queue)
            << c.opacity << " " << c.alphaTexture;
    }
}

// Kind 3 with a provider: the provider makes the material, the service only registers it.
TEST_F(Draw3DMaterialTest, BumpMaterialsComeFromTheProviderAlone) {
    auto provider = std::make_unique<RecordingBumpProvider>();
    // The answer travels as a whole pointer: on this platform heap addresses use the upper half.
    ASSERT_NE(reinterpret_cast<std::uintptr_t>(provider.get()) >> 32, 0u);
    RegisterProvider(provider.get());
    const GUID texture = NewTexture();
    // The texture need not be known to OGRE on this path.
    Ogre::TextureManager::getSingleton().remove("AppHostTexture_1");
    MaterialDesc desc = Glowing(1, 0, 0);
    desc.kind = 3;
    desc.textureId = texture;
    // Taken before the bump material is requested; the recording provider makes nothing in OGRE,
    // so an extra name would have to come from the service.
    const auto materialsBefore = ResourceNames(Ogre::MaterialManager::getSingleton());
    GUID id{};
    ASSERT_TRUE(draw_->CreateMaterial(&desc, true, &id));
    EXPECT_EQ(provider->calls, 1);
    EXPECT_EQ(provider->lastName, Name(id));
    EXPECT_EQ(provider->lastRecord.ogreName, Name(id));
    EXPECT_EQ(provider->lastRecord.id, id);
    EXPECT_EQ(provider->lastRecord.desc.kind, 3);
    EXPECT_EQ(provider->lastRecord.desc.textureId, texture);
    EXPECT_EQ(ResourceNames(Ogre::MaterialManager::getSingleton()), materialsBefore)
        << "the service made no OGRE material of its own";
    // The id is registered and can be selected even though no OGRE material carries its name.
    EXPECT_TRUE(draw_->SetCurrentMaterial(&id));

    // A refusal registers nothing; an unregistered texture never reaches the provider.
    provider->answer = false;
    GUID refused{};
    EXPECT_FALSE(draw_->CreateMaterial(&desc, true, &refused));
    EXPECT_FALSE(draw_->SetCurrentMaterial(&refused));
    desc.textureId = TAVRO::Platform::NewGuid();
    GUID unknown{};
    EXPECT_FALSE(draw_->CreateMaterial(&desc, true, &unknown));
    // One call for the accepted material and one for the refused one; the unregistered texture
    // stopped the third request earlier.
    EXPECT_EQ(provider->calls, 2);
}

TEST_F(Draw3DMaterialTest, TheProviderIsAskedUntilFoundThenKept) {
    const GUID texture = NewTexture();
    MaterialDesc desc;
    desc.kind = 3;
    desc.textureId = texture;
    // None yet: made as kind 2 on the standard path.
    const GUID standard = NewMaterial(desc);
    ASSERT_TRUE(OgreMaterial(standard));
    // One texture unit, as the table expects for kind 3 without a provider.
    EXPECT_EQ(OgreMaterial(standard)->getTechnique(0)->getPass(0)->getNumTextureUnitStates(), 1u);

    RecordingBumpProvider provider;
    RegisterProvider(&provider);
    // A lookup that found nothing is not remembered, so the provider registered in between is
    // picked up now.
    NewMaterial(desc);
    EXPECT_EQ(provider.calls, 1);
    // Found once, kept even when the service no longer answers.
    events_.Get()->ClearNamedAnswers();
    NewMaterial(desc);
    // The kept pointer refers to a local object, so it must be forgotten before anything uses it
    // after this test; the fixture's TearDown does that.
    EXPECT_EQ(provider.calls, 2);
}

// The host registers its provider as appsys-host does, through the module beside the library's
// code, and withdraws it again.
TEST_F(Draw3DMaterialTest, TheHostRegistersItsProviderWithTheEventTools) {
    // Finds the library's file from the address of a function inside it, so the test needs no
    // fixed path.
    const std::string library = TAVRO::Platform::ModulePathContaining(
        reinterpret_cast<const void*>(&TAVRO::APP::System::FindBumpMaterialProvider));
    RecordingBumpProvider provider;
    ASSERT_TRUE(TAVRO::Host::RegisterBumpMaterialProvider(&provider, library));
    MaterialDesc desc;
    desc.kind = 3;
    desc.textureId = NewTexture();
    NewMaterial(desc);
    EXPECT_EQ(provider.calls, 1);

    // A null provider withdraws the registration.
    ASSERT_TRUE(TAVRO::Host::RegisterBumpMaterialProvider(nullptr, library));
    // Withdrawing alone would not be enough, since a provider once found is kept by the lookup.
    TAVRO::APP::System::ForgetBumpMaterialProvider();
    const GUID standard = NewMaterial(desc);
    // Unchanged, so the second material did not go through the withdrawn provider.
    EXPECT_EQ(provider.calls, 1);
    EXPECT_TRUE(OgreMaterial(standard)) << "made as kind 2";
    // A path with no module behind it gives false.
    EXPECT_FALSE(TAVRO::Host::RegisterBumpMaterialProvider(&provider, "/nowhere/libx.so"));
}

} // namespace
} // namespace TAVRO::Test
