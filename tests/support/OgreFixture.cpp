#include "support/OgreFixture.h"

#include "host/ogre/GlRenderSystem.h"
#include <OgreOverlayManager.h>

#include <algorithm>
#include <stdexcept>

namespace TAVRO::Test {

namespace {

const char* const kMainCameraName = "TavroTestCamera";
const unsigned kWindowSize = 64;

std::unique_ptr<TestOgre>& Instance() {
    static std::unique_ptr<TestOgre> instance;
    return instance;
}

// Set once OGRE failed to start; later calls report the same reason instead of retrying on a
// half-built Root.
std::string& StartFailure() {
    static std::string failure;
    return failure;
}

// Shuts OGRE down after the last test, while GoogleTest and the libraries are still alive.
class TeardownEnvironment : public ::testing::Environment {
public:
    void TearDown() override { TestOgre::Shutdown(); }
};

[[maybe_unused]] ::testing::Environment* const kTeardown =
    ::testing::AddGlobalTestEnvironment(new TeardownEnvironment);

} // namespace

TestOgre& TestOgre::Get() {
    std::unique_ptr<TestOgre>& instance = Instance();
    if (instance)
        return *instance;
    if (!StartFailure().empty())
        throw std::runtime_error(StartFailure());
    std::unique_ptr<TestOgre> made(new TestOgre);
    bool started = false;
    std::string reason;
    try {
        made->start();
        started = true;
    } catch (const std::exception& e) {
        reason = e.what();
    }
    // Only now, with the exception gone, may the Root unload the plug-in: the exception's type
    // can live in the plug-in's code.
    if (!started) {
        made.reset();
        StartFailure() = "OGRE with the GL render system could not start (the tests need an X "
                         "display: run them under scripts/with-display): " +
                         reason;
        throw std::runtime_error(StartFailure());
    }
    instance = std::move(made);
    return *instance;
}

bool TestOgre::IsRunning() {
    return Instance() != nullptr;
}

void TestOgre::Shutdown() {
    Instance().reset();
}

TestOgre::TestOgre() = default;

void TestOgre::start() {
    Host::KeepGlDriverResident();
    // A default log that writes neither to a file nor to the console must exist before the
    // Root, or the Root makes its own "Ogre.log".
    logManager_ = std::make_unique<Ogre::LogManager>();
    logManager_->createLog("silent", true, false, true);
    root_ = std::make_unique<Ogre::Root>("", "", "");

    Host::UseGlRenderSystem(*root_);
    root_->initialise(false);

    Ogre::NameValuePairList params;
    params["hidden"] = "true";
    window_ =
        root_->createRenderWindow("TavroTestWindow", kWindowSize, kWindowSize, false, &params);

    overlaySystem_ = std::make_unique<Ogre::OverlaySystem>();
    sceneManager_ = root_->createSceneManager();
    sceneManager_->addRenderQueueListener(overlaySystem_.get());

    camera_ = sceneManager_->createCamera(kMainCameraName);
    attachMainCamera();
    viewport_ = window_->addViewport(camera_);
    viewport_->setBackgroundColour(Ogre::ColourValue::Black);

    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
    startGroups_ = Ogre::ResourceGroupManager::getSingleton().getResourceGroups();
}

TestOgre::~TestOgre() {
    // The overlay system listens to the scene manager and owns the overlay manager, which holds
    // materials: both go before the Root, and the Root before the log it writes to.
    if (root_) {
        if (sceneManager_ && overlaySystem_)
            sceneManager_->removeRenderQueueListener(overlaySystem_.get());
        if (overlaySystem_)
            Ogre::OverlayManager::getSingleton().destroyAll();
        overlaySystem_.reset();
        root_.reset();
    }
    logManager_.reset();
}

const Ogre::String& TestOgre::resourceGroup() const {
    return Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
}

void TestOgre::attachMainCamera() {
    Ogre::SceneNode* node = sceneManager_->getRootSceneNode()->createChildSceneNode();
    node->attachObject(camera_);
    node->setPosition(0, 0, 10);
    camera_->setNearClipDistance(0.1f);
    camera_->setFarClipDistance(1000.0f);
    camera_->setProjectionType(Ogre::PT_PERSPECTIVE);
    camera_->setFOVy(Ogre::Degree(45));
    camera_->setAspectRatio(1.0f);
}

Ogre::Camera* TestOgre::createCamera(const std::string& name) {
    const std::string cameraName =
        name.empty() ? "TavroTestCamera" + std::to_string(++cameraCount_) : name;
    Ogre::Camera* camera = sceneManager_->createCamera(cameraName);
    sceneManager_->getRootSceneNode()->createChildSceneNode()->attachObject(camera);
    camera->setNearClipDistance(0.1f);
    return camera;
}

void TestOgre::clearScene() {
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    overlays.destroyAll();
    overlays.destroyAllOverlayElements();

    sceneManager_->clearScene();
    std::vector<Ogre::Camera*> extraCameras;
    for (const auto& entry : sceneManager_->getCameras())
        if (entry.second != camera_)
            extraCameras.push_back(entry.second);
    for (Ogre::Camera* camera : extraCameras)
        sceneManager_->destroyCamera(camera);
    sceneManager_->setAmbientLight(Ogre::ColourValue::Black);
    attachMainCamera();
    for (unsigned short i = window_->getNumViewports(); i-- > 0;) {
        Ogre::Viewport* viewport = window_->getViewport(i);
        if (viewport != viewport_)
            window_->removeViewport(viewport->getZOrder());
    }
    viewport_->setBackgroundColour(Ogre::ColourValue::Black);

    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.clearResourceGroup(resourceGroup());
    for (const Ogre::String& group : groups.getResourceGroups()) {
        if (std::find(startGroups_.begin(), startGroups_.end(), group) == startGroups_.end()) {
            groups.destroyResourceGroup(group);
        }
    }
}

void OgreTest::SetUp() {
    try {
        ogre_ = &TestOgre::Get();
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
}

void OgreTest::TearDown() {
    if (ogre_)
        ogre_->clearScene();
}

} // namespace TAVRO::Test
