#include "host/program/OgreRuntime.h"

#include <OGRE/Ogre.h>
#include <OGRE/Overlay/OgreOverlayManager.h>
#include <OGRE/Overlay/OgreOverlaySystem.h>

#include "host/ogre/GlRenderSystem.h"

#include <exception>

namespace TAVRO::Host {
namespace {

const char* const kWindowName = "appsys-host";
const char* const kCameraName = "AppHostViewCamera";

} // namespace

OgreRuntime::OgreRuntime() = default;

std::unique_ptr<OgreRuntime> OgreRuntime::Start(unsigned width, unsigned height,
                                                std::string& error) {
    std::unique_ptr<OgreRuntime> runtime(new OgreRuntime);
    try {
        runtime->Create(width, height);
        return runtime;
    } catch (const std::exception& e) {
        error = e.what();
    }
    // Torn down only now that the exception, whose type may live in the render system's code,
    // is gone.
    runtime.reset();
    return nullptr;
}

void OgreRuntime::Create(unsigned width, unsigned height) {
    KeepGlDriverResident();
    // A log that writes neither a file nor the console must exist before the Root, or the Root
    // makes its own "Ogre.log".
    log_ = std::make_unique<Ogre::LogManager>();
    log_->createLog("appsys-host", true, false, true);
    root_ = std::make_unique<Ogre::Root>("", "", "");

    UseGlRenderSystem(*root_);
    root_->initialise(false);

    Ogre::NameValuePairList params;
    params["hidden"] = "true";
    scene_.window = root_->createRenderWindow(kWindowName, width, height, false, &params);

    overlays_ = std::make_unique<Ogre::OverlaySystem>();
    scene_.sceneManager = root_->createSceneManager();
    scene_.sceneManager->addRenderQueueListener(overlays_.get());

    scene_.camera = scene_.sceneManager->createCamera(kCameraName);
    scene_.cameraNode = scene_.sceneManager->getRootSceneNode()->createChildSceneNode();
    scene_.cameraNode->attachObject(scene_.camera);
    scene_.camera->setNearClipDistance(0.1f);
    scene_.camera->setFarClipDistance(10000.0f);
    scene_.camera->setProjectionType(Ogre::PT_PERSPECTIVE);
    scene_.camera->setFOVy(Ogre::Degree(45));
    scene_.camera->setAspectRatio(static_cast<Ogre::Real>(width) / static_cast<Ogre::Real>(height));
    // Looking along +X with Z up: the camera's right is -Y, its up +Z and its back -X.
    scene_.cameraNode->setOrientation(
        Ogre::Quaternion(-Ogre::Vector3::UNIT_Y, Ogre::Vector3::UNIT_Z, -Ogre::Vector3::UNIT_X));

    // Daylight: a soft ambient light and a sun from the south-west, high in the sky, so that lit
    // materials show their shape.
    scene_.sceneManager->setAmbientLight(Ogre::ColourValue(0.45f, 0.45f, 0.45f));
    Ogre::Light* sun = scene_.sceneManager->createLight("AppHostSun");
    sun->setType(Ogre::Light::LT_DIRECTIONAL);
    sun->setDiffuseColour(Ogre::ColourValue(0.75f, 0.73f, 0.68f));
    sun->setSpecularColour(Ogre::ColourValue(0.3f, 0.3f, 0.3f));
    Ogre::SceneNode* sunNode = scene_.sceneManager->getRootSceneNode()->createChildSceneNode();
    sunNode->attachObject(sun);
    sunNode->setDirection(Ogre::Vector3(0.45f, 0.6f, -0.66f), Ogre::Node::TS_WORLD);

    scene_.viewport = scene_.window->addViewport(scene_.camera);
    scene_.viewport->setBackgroundColour(Ogre::ColourValue(0.2f, 0.25f, 0.3f));

    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
}

OgreRuntime::~OgreRuntime() {
    // The overlay system listens to the scene manager and owns the overlay manager, which holds
    // materials: both go before the Root, and the Root before the log it writes to.
    if (root_) {
        if (scene_.sceneManager != nullptr && overlays_) {
            scene_.sceneManager->removeRenderQueueListener(overlays_.get());
        }
        if (overlays_) {
            Ogre::OverlayManager::getSingleton().destroyAll();
        }
        overlays_.reset();
        root_.reset();
    }
    log_.reset();
}

} // namespace TAVRO::Host
