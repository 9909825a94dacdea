#include "draw/3DDrawToolsImp.h"

#include "services/Services.h"

#include <TAVRO/APP/IAppHost.h>

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace TAVRO::APP::System {
namespace {

const char* const kDrawingRootName = "AppDrawingsRoot";

} // namespace

C3DDrawToolsImp::C3DDrawToolsImp() = default;

// The registries go with their memory; OGRE keeps its nodes and objects.
C3DDrawToolsImp::~C3DDrawToolsImp() = default;

Ogre::SceneManager* C3DDrawToolsImp::HostSceneManager() {
    IAppHost* host = Services::CurrentHost();
    return host != nullptr ? host->GetSceneManager() : nullptr;
}

Ogre::SceneNode* C3DDrawToolsImp::DrawingRoot() {
    Ogre::SceneManager* scene = HostSceneManager();
    if (scene == nullptr) {
        return nullptr;
    }
    if (tree_.root != nullptr) {
        return tree_.root;
    }
    Ogre::SceneNode* sceneRoot = scene->getRootSceneNode();
    try {
        if (scene->hasSceneNode(kDrawingRootName)) {
            // A node of that name elsewhere in the tree is someone else's: it is not taken over,
            // and no second node of the name can be made.
            Ogre::SceneNode* named = scene->getSceneNode(kDrawingRootName);
            if (named->getParentSceneNode() != sceneRoot) {
                return nullptr;
            }
            tree_.root = named;
        } else {
            tree_.root = sceneRoot->createChildSceneNode(kDrawingRootName, Ogre::Vector3::ZERO,
                                                         Ogre::Quaternion::IDENTITY);
        }
    } catch (const Ogre::Exception&) {
        tree_.root = nullptr;
    }
    return tree_.root;
}

bool C3DDrawToolsImp::ColourNamedObject(std::string name, int32_t a, int32_t b,
                                        const ColourBytes* colour, int32_t c) {
    IAppHost* host = Services::CurrentHost();
    if (host == nullptr || colour == nullptr) {
        return false;
    }
    if (colour->alpha < 255) {
        return host->ColourNamedItemTranslucent(std::move(name), a, b, colour, c);
    }
    return host->ColourNamedItemOpaque(std::move(name), a, b, colour, c);
}

} // namespace TAVRO::APP::System
