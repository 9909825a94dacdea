#include "host/models/reader/OgreForReading.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreRoot.h>

#ifndef TAVRO_OGRE_PLUGIN_DIR
#error "TAVRO_OGRE_PLUGIN_DIR must name the folder of OGRE's plug-ins"
#endif

namespace TAVRO::Host::Models {

void StartOgreForReading() {
    static bool started = false;
    if (started) {
        return;
    }
    started = true;
    // The process ends when the file is read: OGRE is left standing then.
    auto* logs = new Ogre::LogManager();
    logs->createLog("model reader", true, false, true);
    auto* root = new Ogre::Root("", "", "");
    root->loadPlugin(TAVRO_OGRE_PLUGIN_DIR "/Codec_STBI.so");
    new Ogre::DefaultHardwareBufferManager();
}

} // namespace TAVRO::Host::Models
