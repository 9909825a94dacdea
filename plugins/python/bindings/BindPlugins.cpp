/*
 * Lets Python code ask which plug-ins are loaded, which one is running, and have one reloaded. All
 * three work on state held by the bridge, Directory() and CurrentPlugin(), and the two queries
 * answer with an empty value when that state is absent.
 */
#include "bindings/Bindings.h"
#include "bindings/Convert.h"

#include <pybind11/stl.h>

#include <stdexcept>

namespace py = pybind11;

namespace TAVRO::Python {

void BindPlugins(py::module_& tavro) {
    py::module_ m = tavro.def_submodule("plugins", "The Python plug-ins of this bridge.");
    m.def(
        "loaded",
        [] {
            return Directory() != nullptr ? Directory()->LoadedNames() : std::vector<std::string>{};
        },
        "The TAVRO.PY lines of the Python plug-ins loaded now, in list order.");
    m.def(
        "current",
        [] { return CurrentPlugin() != nullptr ? CurrentPlugin()->Name() : std::string(); },
        "The name of the plug-in whose code runs now.");
    m.def(
        "reload",
        [](const std::string& name) {
            // The null test comes first and also protects the Reload call below; a call on another
            // thread is refused before anything is unloaded.
            if (Directory() == nullptr || !OnHostThread()) {
                throw ServiceFailure("plug-ins are reloaded on the host's thread, by a loaded "
                                     "bridge");
            }
            try {
                Directory()->Reload(name);
            } catch (const ServiceFailure&) {
                // Passes on unchanged; other runtime_errors are rewrapped below with their text,
                // so Python callers meet one kind of failure.
                throw;
            } catch (const std::runtime_error& e) {
                throw ServiceFailure(e.what());
            }
        },
        py::arg("name"),
        "reload(name): unloads the plug-in listed as name (its on_unload) and loads it again "
        "from its file as it is now, as a fresh module (on_system_ready, on_all_loaded). "
        "Raises tavro.Error when it refuses to unload, cannot be loaded again, or is the "
        "caller itself.");
}

} // namespace TAVRO::Python
