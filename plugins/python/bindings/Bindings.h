#pragma once

// The `tavro` module: one submodule per service of the table, the plug-in base class and the
// exceptions. Every binding runs with the GIL held and lets go of it while the service works.

#include "bridge/BridgeContext.h"

#include <pybind11/pybind11.h>

namespace TAVRO::Python {

// Makes the `tavro` module and puts it into sys.modules (replacing an earlier one). GIL held.
void InstallTavroModule();

namespace Detail {
extern unsigned gModuleGeneration;
} // namespace Detail

// Counts the modules made: Python objects cached by a binding belong to one interpreter and
// are made again when the generation changes.
inline unsigned ModuleGeneration() {
    return Detail::gModuleGeneration;
}

// tavro.Plugin, tavro.Refused and tavro.TimeLimitExceeded of the module installed last.
pybind11::object PluginBaseType();
pybind11::handle RefusedType();
pybind11::handle TimeLimitType();

// Takes away what `plugin` left behind: its bus listeners (with a debug text each), its camera
// path samples and its waiting resources. GIL held.
void ReleasePluginResources(const PluginIdentity* plugin);

// PixelFromBytes and the bytes' places in a pixel, in a drawing submodule.
void BindPixelHelpers(pybind11::module_& m);

void BindProject(pybind11::module_& tavro);
void BindScene(pybind11::module_& tavro);
void BindCamera(pybind11::module_& tavro);
void BindStory(pybind11::module_& tavro);
void BindDraw2D(pybind11::module_& tavro);
void BindDraw3D(pybind11::module_& tavro);
void BindBus(pybind11::module_& tavro);
void BindTools(pybind11::module_& tavro);
void BindWaiting(pybind11::module_& tavro);
void BindPaths(pybind11::module_& tavro);
void BindError(pybind11::module_& tavro);
void BindPlugins(pybind11::module_& tavro);

void ReleaseListenersOf(const PluginIdentity* plugin);
void ReleaseSamplesOf(const PluginIdentity* plugin);
void ReleaseResourcesOf(const PluginIdentity* plugin);

} // namespace TAVRO::Python
