#pragma once

#include <TAVRO/APP/IBumpMaterialProvider.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <functional>
#include <string>

namespace TAVRO::Host {

// The host's bump materials: the registered texture is read as a normal map (red, green, blue
// from 0 to 1 are the tangent-space normal's x, y, z from -1 to 1) and lit per pixel by the
// first light of the scene, in the material's ambient and diffuse colours. The tangent frame comes
// from the surface's texture coordinates, so the manual objects of drawings need no tangents.
// Two small GLSL programs (GL render system) do the work; they are made once and shared by every
// bump material.
class CBumpMaterialProvider final : public APP::System::IBumpMaterialProvider {
public:
    // The OGRE name of the texture registered under an id; empty when there is none.
    using TextureNameLookup = std::function<std::string(const GUID& textureId)>;

    explicit CBumpMaterialProvider(TextureNameLookup textureName);

    // Makes the material `ogreName` in the default resource group. False, with nothing made,
    // when a material of that name exists, the texture is unknown to the host or to OGRE, the
    // programs cannot be made, or OGRE throws.
    bool CreateBumpMaterial(const APP::System::MaterialRecord* record,
                            std::string ogreName) override;

private:
    TextureNameLookup textureName_;
};

} // namespace TAVRO::Host
