#include "host/program/OgreRuntime.h"

#include <OGRE/Ogre.h>
#include <OGRE/Overlay/OgreOverlayManager.h>
#include <OGRE/Overlay/OgreOverlaySystem.h>

#include <TAVRO/PLATFORM/Module.h>

#include <exception>

#ifndef TAVRO_OGRE_PLUGIN_DIR
#error "TAVRO_OGRE_PLUGIN_DIR must name the folder of OGRE's plug-ins"
#endif
#ifndef TAVRO_MESA_SOFTWARE_DRIVER
#define TAVRO_MESA_SOFTWARE_DRIVER ""
#endif

namespace TAVRO::Host {
namespace {

const char* const kRenderSystemPlugin = TAVRO_OGRE_PLUGIN_DIR "/RenderSystem_GL.so";
const char* const kRenderSystemName = "OpenGL Rendering Subsystem";
const char* const kWindowName = "appsys-host";
const unsigned kWindowWidth = 640;
const unsigned kWindowHeight = 480;
const char* const kCameraName = "AppHostViewCamera";

// Mesa's GLX vendor library and its software driver are loaded with the render window and
// unloaded when OGRE closes the display; memory they still hold then lies in unmapped code's
// reach and leak checkers report it as lost from frames nobody can name. One reference of our own
// keeps both mapped for the rest of the process. Failing to load them costs nothing but that.
void KeepGlDriverResident() {
    static const bool loaded = [] {
        Platform::LoadModule("libGLX_mesa.so.0");
        if (*TAVRO_MESA_SOFTWARE_DRIVER) {
            Platform::LoadModule(TAVRO_MESA_SOFTWARE_DRIVER);
        }
        // The loads must not leave an error text for the host's GetLastErrorText.
        Platform::LastModuleError();
        return true;
    }();
    (void)loaded;
}

} // namespace

OgreRuntime::OgreRuntime() = default;

std::unique_ptr<OgreRuntime> OgreRuntime::Start(std::string& error) {
    std::unique_ptr<OgreRuntime> runtime(new OgreRuntime);
    try {
        runtime->Create();
        return runtime;
    } catch (const std::exception& e) {
        error = e.what();
    }
    // Torn down only now that the exception, whose type may live in the render system's code,
    // is gone.
    runtime.reset();
    return nullptr;
}

void OgreRuntime::Create() {
    KeepGlDriverResident();
    // A log that writes neither a file nor the console must exist before the Root, or the Root
    // makes its own "Ogre.log".
    log_ = std::make_unique<Ogre::LogManager>();
    log_->createLog("appsys-host", true, false, true);
    root_ = std::make_unique<Ogre::Root>("", "", "");

    root_->loadPlugin(kRenderSystemPlugin);
    Ogre::RenderSystem* renderSystem = root_->getRenderSystemByName(kRenderSystemName);
    if (renderSystem == nullptr) {
        throw std::runtime_error("OGRE's GL render system did not register itself");
    }
    renderSystem->setConfigOption("Full Screen", "No");
    renderSystem->setConfigOption("VSync", "No");
    root_->setRenderSystem(renderSystem);
    root_->initialise(false);

    Ogre::NameValuePairList params;
    params["hidden"] = "true";
    scene_.window =
        root_->createRenderWindow(kWindowName, kWindowWidth, kWindowHeight, false, &params);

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
    scene_.camera->setAspectRatio(static_cast<Ogre::Real>(kWindowWidth) / kWindowHeight);
    // Looking along +X with Z up: the camera's right is -Y, its up +Z and its back -X.
    scene_.cameraNode->setOrientation(
        Ogre::Quaternion(-Ogre::Vector3::UNIT_Y, Ogre::Vector3::UNIT_Z, -Ogre::Vector3::UNIT_X));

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
