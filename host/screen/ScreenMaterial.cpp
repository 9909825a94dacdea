/*
 * Builds the OGRE material of a flat screen element and computes the pixel for a texture that
 * carries its opacity. The material has one pass with one or two texture units, the second
 * affecting only the alpha. A failure part way removes the unfinished material.
 */
#include "host/screen/ScreenMaterial.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <cmath>

namespace TAVRO::Host {

Ogre::MaterialPtr MakeScreenMaterial(const std::string& name, const std::string& group,
                                     const std::string& textureName,
                                     const std::string& opacityTextureName,
                                     const Ogre::Matrix4& transform) {
    Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr();
    // A name in use is turned down before create, which would throw for it.
    if (materials == nullptr || name.empty() || textureName.empty() ||
        materials->resourceExists(name, group)) {
        return Ogre::MaterialPtr();
    }
    Ogre::MaterialPtr material;
    try {
        material = materials->create(name, group);
        Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
        pass->setLightingEnabled(false);
        pass->setDepthCheckEnabled(false);
        pass->setDepthWriteEnabled(false);
        pass->setCullingMode(Ogre::CULL_NONE);
        pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
        Ogre::TextureUnitState* image = pass->createTextureUnitState(textureName);
        image->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);
        image->setTextureTransform(transform);
        if (!opacityTextureName.empty()) {
            Ogre::TextureUnitState* opacity = pass->createTextureUnitState(opacityTextureName);
            opacity->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);
            // LBS_CURRENT is the result of the unit before, so the image's colour passes through
            // and the opacity texture's white never shows.
            opacity->setColourOperationEx(Ogre::LBX_SOURCE1, Ogre::LBS_CURRENT, Ogre::LBS_TEXTURE);
            opacity->setAlphaOperation(Ogre::LBX_MODULATE, Ogre::LBS_TEXTURE, Ogre::LBS_CURRENT);
        }
    } catch (const Ogre::Exception&) {
        // Still null when create itself threw; then there is nothing to remove.
        if (material) {
            materials->remove(material);
        }
        return Ogre::MaterialPtr();
    }
    return material;
}

bool OpacityPixel(double opacity, uint32_t& pixel) {
    // The negated range test also refuses NaN, for which both comparisons are false.
    if (!(opacity >= 0.0 && opacity <= 1.0)) {
        return false;
    }
    // An opacity of 0.5 gives lround(127.5) = 128, so the pixel is 0x80FFFFFF.
    const auto alpha = static_cast<uint32_t>(std::lround(opacity * 255.0));
    pixel = (alpha << 24) | 0x00FFFFFFu;
    return true;
}

} // namespace TAVRO::Host
