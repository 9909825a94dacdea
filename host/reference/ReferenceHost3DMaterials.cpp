#include "host/reference/ReferenceHost.h"

#include "host/materials/TextureFromPixels.h"

#include <OgreRenderQueue.h>
#include <OgreResourceGroupManager.h>
#include <OgreTextureManager.h>

#include <string>

namespace TAVRO::Host {

// Slot 55. A texture in one of the drawing resource groups named "AppHostTexture_<n>", n counting
// this host's textures (skipping names OGRE already knows); pixels are 0xAARRGGBB (see
// MakeTextureFromPixels). Every texture gets its full mip chain: the slot serves the 3D drawing
// service's textures, tiled over surfaces that reach far away, and the 2D image elements, which
// a plug-in may show smaller than their pixels; shown at its own size or larger, an image only
// ever reads its first level. The name is kept under `id` for the bump materials. False without
// a scene or when the pixels do not make a texture.
bool CReferenceHost::CreateTextureFromPixels(const std::vector<uint32_t>& pixels, int32_t width,
                                             int32_t height, std::string& textureName, bool,
                                             GUID id) {
    Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr();
    if (scene_.sceneManager == nullptr || textures == nullptr) {
        return false;
    }
    const std::string group = drawingResourceGroups_.Current();
    if (group.empty()) {
        return false;
    }
    std::string name;
    do {
        name = "AppHostTexture_" + std::to_string(++texturesNamed_);
    } while (textures->resourceExists(name, group));
    std::string error;
    if (!MakeTextureFromPixels(name, group, pixels, width, height, TextureMipmaps::kFull, error)) {
        return false;
    }
    drawingResourceGroups_.Made(name);
    textureName = name;
    texturesById_.Keep(id, name);
    return true;
}

System::IBumpMaterialProvider* CReferenceHost::BumpMaterials() {
    if (!bumpMaterials_) {
        bumpMaterials_ = std::make_unique<CBumpMaterialProvider>(
            [this](const GUID& textureId) { return TextureNameOf(textureId); });
    }
    return bumpMaterials_.get();
}

std::string CReferenceHost::TextureNameOf(const GUID& textureId) const {
    return texturesById_.NameOf(textureId);
}

// Slot 61. Back faces (clockwise as seen from the camera) are culled: surfaces are seen from the
// side their triangles turn anticlockwise to.
Ogre::CullingMode CReferenceHost::GetCullingMode() {
    return Ogre::CULL_CLOCKWISE;
}

// Slot 79. Translucent objects go to a queue drawn after the opaque one, so that they blend with
// what is already behind them.
uint8_t CReferenceHost::GetTranslucentRenderQueue() {
    return Ogre::RENDER_QUEUE_6;
}

// Slot 80. Opaque objects are drawn in OGRE's main queue.
uint8_t CReferenceHost::GetOpaqueRenderQueue() {
    return Ogre::RENDER_QUEUE_MAIN;
}

} // namespace TAVRO::Host
