/*
 * Turns a material description into OGRE settings in three steps: base colours, transparency,
 * texture unit. The order matters, since the transparency step overwrites the diffuse and specular
 * set before it. One weight w links the steps: it scales the lit colours down and, for a texture
 * without alpha, also sets the blend in the texture unit. A texture with alpha switches the
 * material to alpha blending even when the opacity is 1.
 */
#include "draw/MaterialSettings.h"

#include <OgreMaterial.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

namespace TAVRO::APP::System {

int32_t EffectiveMaterialKind(const MaterialDesc& desc) {
    return desc.kind == 3 ? 2 : desc.kind;
}

bool MaterialUsesTexture(const MaterialDesc& desc) {
    const int32_t kind = EffectiveMaterialKind(desc);
    return kind == 0 || kind == 2 || kind == 4 || kind == 5;
}

float TextureWeight(const MaterialDesc& desc) {
    if (desc.kind == 1) {
        return 0.0f;
    }
    if (EffectiveMaterialKind(desc) == 2) {
        return 1.0f;
    }
    return desc.textureBlend;
}

namespace {

Ogre::Pass* FirstPass(Ogre::Material& material) {
    // OGRE asserts on an index beyond its lists, so the counts are asked first.
    if (material.getNumTechniques() == 0) {
        return nullptr;
    }
    Ogre::Technique* technique = material.getTechnique(0);
    if (technique == nullptr || technique->getNumPasses() == 0) {
        return nullptr;
    }
    return technique->getPass(0);
}

void SetTextureColours(Ogre::TextureUnitState& unit, const MaterialDesc& desc, float w,
                       Ogre::Material& material, Ogre::Pass& pass) {
    const int32_t kind = EffectiveMaterialKind(desc);
    const Ogre::ColourValue& white = Ogre::ColourValue::White;
    if (!desc.alphaTexture) {
        // The manual blend weighs the texture by w and the lit colour by 1 - w, so w = 1 shows the
        // texture alone.
        unit.setColourOperationEx(Ogre::LBX_BLEND_MANUAL, Ogre::LBS_TEXTURE, Ogre::LBS_CURRENT,
                                  white, white, w);
        unit.setTextureFiltering(Ogre::TFO_ANISOTROPIC);
        unit.setTextureAddressingMode(Ogre::TextureUnitState::TAM_MIRROR);
        return;
    }
    unit.setTextureAddressingMode(kind == 4 || kind == 5 ? Ogre::TextureUnitState::TAM_WRAP
                                                         : Ogre::TextureUnitState::TAM_CLAMP);
    unit.setTextureFiltering(Ogre::TFO_ANISOTROPIC);
    // Multiplying by a manual white leaves the texture's colour as it is; the lit colour does not
    // enter.
    unit.setColourOperationEx(Ogre::LBX_MODULATE, Ogre::LBS_TEXTURE, Ogre::LBS_MANUAL, white,
                              Ogre::ColourValue(1, 1, 1, 1), 0);
    material.setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    if (kind == 2 || kind == 4) {
        // Cut-out: fragments with an alpha below 128 of 255 are discarded, and the two operations
        // after this replace the modulation above, taking colour and alpha straight from the
        // texture. Kinds 0 and 5 keep the modulation.
        pass.setAlphaRejectSettings(Ogre::CMPF_GREATER_EQUAL, 128, false);
        unit.setColourOperationEx(Ogre::LBX_SOURCE1, Ogre::LBS_TEXTURE, Ogre::LBS_CURRENT, white,
                                  white, 0);
        unit.setAlphaOperation(Ogre::LBX_SOURCE1, Ogre::LBS_TEXTURE, Ogre::LBS_CURRENT, 1, 1, 0);
    }
}

} // namespace

bool ApplyMaterialSettings(Ogre::Material& material, const MaterialDesc& desc,
                           Ogre::CullingMode culling, const std::string& textureName) {
    // For kind 0 with textureBlend 0.25, w is 0.25 and k is 0.75, so a diffuse red of 0.8 becomes
    // 0.6. For kind 2, k is 0 and all four colours turn black.
    const float w = TextureWeight(desc);
    const float k = 1.0f - w;
    const ColourFloats& a = desc.ambient;
    const ColourFloats& d = desc.diffuse;
    const ColourFloats& s = desc.specular;
    const ColourFloats& e = desc.emissive;
    material.setAmbient(k * a.r, k * a.g, k * a.b);
    material.setDiffuse(k * d.r, k * d.g, k * d.b, 1.0f);
    material.setSpecular(k * s.r, k * s.g, k * s.b, 1.0f);
    material.setShininess(desc.shininess * 255.0f);
    material.setSelfIllumination(k * e.r, k * e.g, k * e.b);
    material.setCullingMode(culling);

    if (desc.opacity != 1.0f) {
        Ogre::Pass* pass = FirstPass(material);
        if (pass == nullptr) {
            return false;
        }
        material.setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
        material.setDepthWriteEnabled(true);
        material.setDepthCheckEnabled(true);
        // Set again because the calls above fixed alpha at 1; the colour parts are unchanged.
        material.setDiffuse(k * d.r, k * d.g, k * d.b, desc.opacity);
        material.setSpecular(k * s.r, k * s.g, k * s.b, desc.opacity);
        pass->setTransparentSortingEnabled(true);
        // With depth check and depth write both on, OGRE would not sort a transparent pass by
        // depth unless forced to.
        pass->setTransparentSortingForced(true);
    }

    if (MaterialUsesTexture(desc)) {
        Ogre::Pass* pass = FirstPass(material);
        Ogre::TextureUnitState* unit =
            pass == nullptr ? nullptr : pass->createTextureUnitState(textureName, 0);
        if (unit == nullptr) {
            return false;
        }
        SetTextureColours(*unit, desc, w, material, *pass);
    }
    return true;
}

} // namespace TAVRO::APP::System
