#include "host/ogre/GlRenderSystem.h"

#include <OgreRenderSystem.h>
#include <OgreRoot.h>

#include <TAVRO/PLATFORM/Module.h>

#include <stdexcept>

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
// OGRE's image codecs (PNG, JPEG, TGA, BMP, ...), for texture files and written pictures.
const char* const kImageCodecPlugin = TAVRO_OGRE_PLUGIN_DIR "/Codec_STBI.so";

} // namespace

void KeepGlDriverResident() {
    // The initialiser of a function-local static runs once, even with concurrent callers, so
    // repeated calls add no further module references.
    static const bool loaded = [] {
        Platform::LoadModule("libGLX_mesa.so.0");
        if (*TAVRO_MESA_SOFTWARE_DRIVER) {
            Platform::LoadModule(TAVRO_MESA_SOFTWARE_DRIVER);
        }
        // A failed load must not leave its text for a later reader of the module error.
        Platform::LastModuleError();
        return true;
    }();
    (void)loaded;
}

void UseGlRenderSystem(Ogre::Root& root) {
    root.loadPlugin(kRenderSystemPlugin);
    Ogre::RenderSystem* renderSystem = root.getRenderSystemByName(kRenderSystemName);
    if (renderSystem == nullptr) {
        throw std::runtime_error("OGRE's GL render system did not register itself");
    }
    renderSystem->setConfigOption("Full Screen", "No");
    renderSystem->setConfigOption("VSync", "No");
    root.setRenderSystem(renderSystem);
    root.loadPlugin(kImageCodecPlugin);
}

} // namespace TAVRO::Host
