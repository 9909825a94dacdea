#pragma once

#include "host/reference/HostScene.h"

#include <memory>
#include <string>

namespace Ogre {
class LogManager;
class OverlaySystem;
class Root;
} // namespace Ogre

namespace TAVRO::Host {

// The host's OGRE: a Root with the GL render system, a hidden render window of the size the view
// is shown and pictured at (so that what the 2D drawing service measures is what a picture
// shows), the overlay system, one scene manager with the view camera (on its own node, looking
// along +X with Z up) and a viewport on the window. OGRE writes no log, configuration or plug-in
// file and prints nothing. The window needs an X display (scripts/with-display provides a virtual
// one).
class OgreRuntime {
public:
    // Starts OGRE with a window of `width` x `height` pixels. Null, with the reason in `error`,
    // when the render system or the window cannot be made (for example without a display).
    static std::unique_ptr<OgreRuntime> Start(unsigned width, unsigned height, std::string& error);

    // Shuts OGRE down: the scene, then the overlay system, then the Root and its log.
    ~OgreRuntime();
    OgreRuntime(const OgreRuntime&) = delete;
    OgreRuntime& operator=(const OgreRuntime&) = delete;

    // The scene objects for the host; valid as long as this object.
    const HostScene& Scene() const { return scene_; }

private:
    OgreRuntime();
    void Create(unsigned width, unsigned height);

    std::unique_ptr<Ogre::LogManager> log_;
    std::unique_ptr<Ogre::Root> root_;
    std::unique_ptr<Ogre::OverlaySystem> overlays_;
    HostScene scene_;
};

} // namespace TAVRO::Host
