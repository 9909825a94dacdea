#pragma once

#include <TAVRO/APP/DrawRecords3D.h>

#include <OgreCommon.h>

#include <string>

namespace Ogre {
class Material;
}

namespace TAVRO::APP::System {

// The kind a material is made as on the standard path: 3 (bump) falls back to 2.
int32_t EffectiveMaterialKind(const MaterialDesc& desc);

// True when the effective kind (0, 2, 4 or 5) takes its colour from the description's texture.
bool MaterialUsesTexture(const MaterialDesc& desc);

// The weight w of the texture against the lit colour: 0 for kind 1, 1 for effective kind 2,
// textureBlend otherwise. The colours are scaled by 1 - w.
float TextureWeight(const MaterialDesc& desc);

// Gives a freshly made material the settings of `desc`: the colours scaled by 1 - w, shininess
// x 255, `culling`; then, for an opacity other than exactly 1, alpha blending with depth check and
// write, alpha in diffuse and specular, forced transparent sorting on the first pass; then, for a
// textured kind, a texture unit with `textureName` on the first pass, set up for alpha cut-outs,
// alpha blending or a blend of texture and lit colour by w. False when the first pass is missing
// where it is needed or OGRE gives no texture unit; the material is then half made.
bool ApplyMaterialSettings(Ogre::Material& material, const MaterialDesc& desc,
                           Ogre::CullingMode culling, const std::string& textureName);

} // namespace TAVRO::APP::System
