#pragma once

#include <Ogre.h>
#include <OgreOverlaySystem.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace TAVRO::Test {

/// One real OGRE for the whole test process: a Root with the GL render system (drawn by Mesa on
/// the X display, a virtual one under scripts/with-display), a small hidden render window, the
/// overlay system, one scene manager with a camera and a viewport on the window, and the default
/// resource group initialised for materials, meshes and textures. OGRE writes no log, config or
/// plug-in file and prints nothing.
///
/// Made on first use and torn down after the last test (every OGRE object before the Root, the
/// overlay system before the Root). Tests normally reach it through OgreTest.
class TestOgre {
public:
    /// The process-wide instance, started on the first call. When the GL render system cannot
    /// start, this and every later call throw std::runtime_error with the reason; OGRE is not
    /// retried.
    static TestOgre& Get();

    /// True when Get() has already succeeded; starts nothing.
    static bool IsRunning();

    /// Destroys the instance if it exists. Called once after the last test; a later Get()
    /// starts a new one.
    static void Shutdown();

    TestOgre(const TestOgre&) = delete;
    TestOgre& operator=(const TestOgre&) = delete;
    ~TestOgre();

    Ogre::Root& root() const { return *root_; }
    Ogre::SceneManager* sceneManager() const { return sceneManager_; }
    /// The main camera, attached to its own node under the scene root and shown in the window's
    /// viewport. clearScene() puts it back to its start pose.
    Ogre::Camera* camera() const { return camera_; }
    Ogre::Viewport* viewport() const { return viewport_; }
    Ogre::RenderWindow* window() const { return window_; }
    Ogre::OverlaySystem* overlaySystem() const { return overlaySystem_.get(); }
    /// The resource group where tests make materials, meshes and textures.
    const Ogre::String& resourceGroup() const;

    /// A further camera with a name of its own (a unique one when name is empty), attached to a
    /// new node under the scene root. Destroyed by clearScene().
    Ogre::Camera* createCamera(const std::string& name = "");

    /// Returns the scene to how it started: destroys every scene node and movable object, every
    /// camera but the main one, every overlay and overlay element, every viewport of the window
    /// but the main one, every resource of the test resource group (materials, meshes,
    /// textures, render textures) and every resource group made since OGRE started with the
    /// resources in it; resets the main camera and the scene's ambient light.
    void clearScene();

private:
    TestOgre();
    void start();
    void attachMainCamera();

    std::unique_ptr<Ogre::LogManager> logManager_;
    std::unique_ptr<Ogre::Root> root_;
    std::unique_ptr<Ogre::OverlaySystem> overlaySystem_;
    Ogre::RenderWindow* window_ = nullptr;
    Ogre::SceneManager* sceneManager_ = nullptr;
    Ogre::Camera* camera_ = nullptr;
    Ogre::Viewport* viewport_ = nullptr;
    unsigned cameraCount_ = 0;
    // The resource groups there were once OGRE had started.
    Ogre::StringVector startGroups_;
};

/// Base class for tests that need OGRE: starts it (failing the test with the reason when the
/// GL render system cannot start) and clears the scene after each test.
class OgreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TestOgre& ogre() const { return *ogre_; }
    Ogre::SceneManager* sceneManager() const { return ogre_->sceneManager(); }
    Ogre::Camera* camera() const { return ogre_->camera(); }

private:
    TestOgre* ogre_ = nullptr;
};

} // namespace TAVRO::Test
