#include "host/reference/ReferenceHost.h"

#include "host/screen/ViewTexture.h"

#include <OgreResourceGroupManager.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>

// Snapshots of the view for the 2D drawing service's camera elements.

namespace TAVRO::Host {

// Slot 58. Renders the view camera, without overlays, into a new render texture of the
// viewport's size cleared to the viewport's background, "AppHostScreenView_<n>" in one of the
// drawing resource groups. False without a camera or viewport.
bool CReferenceHost::RenderViewToTexture(std::string& textureName, bool, GUID) {
    if (scene_.camera == nullptr || scene_.viewport == nullptr ||
        scene_.viewport->getActualWidth() <= 0 || scene_.viewport->getActualHeight() <= 0) {
        return false;
    }
    const std::string group = drawingResourceGroups_.Current();
    const std::string name = NextScreenResourceName("View");
    if (group.empty() ||
        !RenderViewToNewTexture(scene_.camera, name, group,
                                static_cast<unsigned>(scene_.viewport->getActualWidth()),
                                static_cast<unsigned>(scene_.viewport->getActualHeight()),
                                scene_.viewport->getBackgroundColour())) {
        return false;
    }
    drawingResourceGroups_.Made(name);
    textureName = name;
    return true;
}

// Slot 59. Renders the view camera again, without overlays, into the render texture
// `textureName` made by slot 58. False for any other texture or without a camera or viewport.
bool CReferenceHost::RenderViewIntoTexture(const std::string& textureName) {
    Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr();
    if (scene_.camera == nullptr || scene_.viewport == nullptr || textures == nullptr ||
        !textures->resourceExists(textureName)) {
        return false;
    }
    const Ogre::TexturePtr texture = textures->getByName(textureName);
    return Host::RenderViewIntoTexture(scene_.camera, texture,
                                       scene_.viewport->getBackgroundColour());
}

} // namespace TAVRO::Host
