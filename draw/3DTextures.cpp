/*
 * Registers textures the host makes from raw pixels, and removes them again; the record keeps the
 * OGRE name that the host reports.
 */
#include "draw/3DDrawToolsImp.h"

#include "draw/RegistryIds.h"
#include "services/Services.h"

#include <TAVRO/APP/IAppHost.h>

#include <OgreTextureManager.h>

namespace TAVRO::APP::System {

bool C3DDrawToolsImp::CreateTexture(const TextureImage* image, GUID* id) {
    // A 4 by 3 image needs exactly 12 pixels. The sign tests come first because -1 by -1 would
    // wrap to 1 in unsigned arithmetic and match a single pixel.
    if (image == nullptr || id == nullptr || image->pixels.empty() || image->width <= 0 ||
        image->height <= 0 ||
        static_cast<uint64_t>(image->width) * static_cast<uint64_t>(image->height) !=
            image->pixels.size()) {
        return false;
    }
    if (!ClaimRegistryId(resources_.textures, id)) {
        return false;
    }
    IAppHost* host = Services::CurrentHost();
    std::string ogreName;
    if (host == nullptr || !host->CreateTextureFromPixels(image->pixels, image->width,
                                                          image->height, ogreName, true, *id)) {
        return false;
    }
    // Reached only after the host has succeeded, so a failed upload registers nothing.
    resources_.textures[*id] = TextureRecord{*id, ogreName};
    return true;
}

bool C3DDrawToolsImp::DestroyTexture(const GUID* id) {
    return DrawingResources::Remove(resources_.textures, id,
                                    Ogre::TextureManager::getSingletonPtr());
}

} // namespace TAVRO::APP::System
