#include "host/reference/ReferenceHost.h"

#include "host/materials/TextureFromPixels.h"
#include "host/screen/ScreenMaterial.h"

#include <OgreMaterialManager.h>
#include <OgreOverlayElement.h>
#include <OgreResourceGroupManager.h>
#include <OgreTextureManager.h>

// Naming, announcing and dressing the 2D drawing service's screen elements.

namespace TAVRO::Host {

std::string CReferenceHost::NextScreenResourceName(const char* kind) {
    Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr();
    Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr();
    std::string name;
    do {
        name = std::string("AppHostScreen") + kind + "_" + std::to_string(++screenResourcesNamed_);
    } while ((textures != nullptr && textures->resourceExists(name)) ||
             (materials != nullptr && materials->resourceExists(name)));
    return name;
}

// Slot 49. The element id's registry form, distinct for distinct ids.
std::string CReferenceHost::MakeScreenElementName(std::string& name, GUID elementId) {
    name = Platform::GuidToString(elementId);
    return name;
}

// Slot 78. Counts the announced elements and keeps the name of the last one; the host never
// touches the element itself, which the library may destroy at any time.
void CReferenceHost::RegisterScreenElement(Ogre::OverlayElement* element) {
    if (element == nullptr) {
        return;
    }
    ++screenElementsAnnounced_;
    lastScreenElementName_ = element->getName();
}

// Slot 57. A 1 x 1 white texture whose alpha is the opacity, "AppHostScreenOpacity_<n>" in one of
// the drawing resource groups; false for an opacity outside 0 to 1 or without a scene.
bool CReferenceHost::CreateOpacityTexture(double opacity, std::string& textureName, bool, GUID) {
    uint32_t pixel = 0;
    if (scene_.sceneManager == nullptr || Ogre::TextureManager::getSingletonPtr() == nullptr ||
        !OpacityPixel(opacity, pixel)) {
        return false;
    }
    const std::string group = drawingResourceGroups_.Current();
    const std::string name = NextScreenResourceName("Opacity");
    std::string error;
    if (group.empty() ||
        !MakeTextureFromPixels(name, group, {pixel}, 1, 1, TextureMipmaps::kNone, error)) {
        return false;
    }
    drawingResourceGroups_.Made(name);
    textureName = name;
    return true;
}

// Slot 56. An unlit, alpha-blended overlay material "AppHostScreenMaterial_<n>" in one of the
// drawing resource groups showing the texture through the transform, its alpha multiplied by the
// opacity texture's when one is given (see MakeScreenMaterial). False for a texture OGRE does not
// have.
bool CReferenceHost::CreateScreenMaterial(const std::string& textureName,
                                          const std::string& opacityTextureName,
                                          const Ogre::Matrix4& transform, std::string& materialName,
                                          bool, GUID) {
    Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr();
    if (scene_.sceneManager == nullptr || textures == nullptr ||
        !textures->resourceExists(textureName) ||
        (!opacityTextureName.empty() && !textures->resourceExists(opacityTextureName))) {
        return false;
    }
    const std::string group = drawingResourceGroups_.Current();
    const std::string name = NextScreenResourceName("Material");
    if (group.empty() ||
        !MakeScreenMaterial(name, group, textureName, opacityTextureName, transform)) {
        return false;
    }
    drawingResourceGroups_.Made(name);
    materialName = name;
    return true;
}

} // namespace TAVRO::Host
