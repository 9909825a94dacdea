#pragma once

namespace Ogre {
class Root;
}

namespace TAVRO::Host {

// Keeps Mesa's GLX vendor library and its software driver loaded for the rest of the process.
// Mesa loads both with the first render window and unloads them when OGRE closes the display;
// what they still hold then is referenced only from unmapped memory, and leak checkers report it
// as lost from frames nobody can name. One reference of our own keeps both mapped. Failing to load
// them costs nothing but that, and leaves no module error text behind. Runs once per process.
void KeepGlDriverResident();

// Loads OGRE's GL render system plug-in into `root`, sets it windowed without vertical sync and
// makes it the root's render system; also loads OGRE's image codecs, so that textures can be read
// from and pictures written to PNG and the other common image files. Throws std::runtime_error when
// the plug-in does not register the render system (the plug-in's own load failure comes as OGRE's
// exception).
void UseGlRenderSystem(Ogre::Root& root);

} // namespace TAVRO::Host
