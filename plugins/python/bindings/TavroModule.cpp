/*
 * Builds the `tavro` module inside the running interpreter. InstallTavroModule creates the module
 * and its exception types, runs the Python source of the base classes in it, lets each Bind
 * function add its part and enters the result in sys.modules. The types that C++ needs later are
 * kept in global handles, which the accessors and the exception translator read. An install can be
 * repeated: the handles are then replaced and the generation goes up, while the translator stays
 * registered from the first time.
 */
#include "bindings/Bindings.h"
#include "bindings/Convert.h"

#include <pybind11/eval.h>

namespace py = pybind11;

namespace TAVRO::Python {
namespace {

const char* const kModuleDoc = R"DOC(The Tavro application system for Python plug-ins.

One submodule per service of the system: project, scene, camera, story, draw2d, draw3d, bus,
tools, waiting, paths and error; plugins for the bridge itself.

Conventions, kept everywhere:
- GUIDs are uuid.UUID (their text is accepted too); None asks for a new id where one is made.
- Points are tuples (x, y, z); any sequence of three numbers is accepted.
- Transforms are 4x4 NumPy arrays in row order; vertices are NumPy arrays of rows of 3, 6 or 8
  numbers (position, normal, texture coordinate); triangles rows of 3 indices.
- An operation that does something raises tavro.Error with the reason when the service refuses
  it: the caller cannot go on as if it had happened. An operation that asks a question (has_,
  is_, find, get of something that may be absent) answers False or None instead.
- A service this library does not provide raises tavro.ServiceMissing (a tavro.Error).

A plug-in is a script beside the bridge module, listed in TAVRO.PY, that defines one subclass of
tavro.Plugin and a literal plugin_info dictionary (read without running the script).
)DOC";

// The plug-in base class and the refusal, in Python so that authors read them as Python.
const char* const kPluginSource = R"PY(
class Refused(Exception):
    """Raise from on_system_ready to refuse loading, with the reason as text."""


class TimeLimitExceeded(BaseException):
    """Raised by the bridge in a plug-in's code that runs longer than the host allows for one
    call (TAVRO_PYTHON_TIME_LIMIT seconds, 30 unless the host says otherwise); again every
    second while the code goes on. Not an Exception: `except Exception` lets it pass."""


class Plugin:
    """Base class of a Python plug-in; the bridge makes one object of the script's subclass.

    The bridge sets name (plugin_info["name"], else the file's stem), file and version before
    __init__ runs. Every method below may be overridden; the defaults agree and do nothing.
    An exception raised by any of them is caught by the bridge and reported with its traceback.
    """

    name = ""
    file = ""
    version = ""

    def on_system_ready(self):
        """The services are there: set up. Return False, or raise tavro.Refused(reason), to
        refuse loading."""
        return True

    def on_all_loaded(self):
        """Every plug-in of the list is loaded."""

    def on_host_run(self, project_loaded):
        """The host's cue to do the work (program plug-ins of appsys-host). project_loaded tells
        whether a project file was loaded first. Return False (or raise) to fail the run."""
        return True

    def on_plugin_message(self, code, data):
        """Any other code a host sends; data is the address of its argument (an int, 0 for
        none). Return True when the code was understood."""
        return False

    def on_unload(self):
        """The plug-in is unloaded. Return False to stay loaded (it then hears nothing more)."""
        return True

    def report_problem(self, text):
        """Adds "<name>: <text>" as one more line of the shared error object, where the host
        finds it and fails its run."""
        _report_problem(self.name, str(text))
)PY";

// Handles that are never given back: the objects outlive the process's static destructors.
py::handle gPluginBase;
// These are null until InstallTavroModule fills them; a later install overwrites them with the new
// module's types.
py::handle gRefused;
py::handle gTimeLimit;
py::handle gError;
py::handle gMissing;

} // namespace

// Goes up by one at each install, so that code keeping Python objects beside the number it saw can
// tell when they belong to an earlier module.
unsigned Detail::gModuleGeneration = 0;

// Takes a new reference for the caller, whereas the two accessors below only lend the one the
// global holds.
py::object PluginBaseType() {
    return py::reinterpret_borrow<py::object>(gPluginBase);
}

py::handle RefusedType() {
    return gRefused;
}

// Null before the first install has run the Python source; the call watchdog tests for that before
// it raises the type.
py::handle TimeLimitType() {
    return gTimeLimit;
}

void InstallTavroModule() {
    ++Detail::gModuleGeneration;
    // Static because the module object keeps a pointer to its definition for as long as it lives.
    static PyModuleDef definition{};
    definition = PyModuleDef{
        PyModuleDef_HEAD_INIT, "tavro", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};
    py::module_ tavro = py::module_::create_extension_module("tavro", kModuleDoc, &definition);
    gError = py::exception<ServiceFailure>(tavro, "Error", PyExc_RuntimeError).release();
    gError.attr("__doc__") =
        "A service refused an operation that does something; the text says which.";
    // Derives from gError, which must therefore exist by now; `except tavro.Error` catches a
    // missing service too.
    gMissing = py::exception<ServiceMissing>(tavro, "ServiceMissing", gError.ptr()).release();
    gMissing.attr("__doc__") = "The library provides no such service.";
    // The static initializer registers the translator once per process. It reads the handles when
    // an exception arrives, not now, so after another install it raises the newer module's types.
    static const bool translating = [] {
        py::register_exception_translator([](std::exception_ptr thrown) {
            try {
                if (thrown) {
                    // An exception of neither type below leaves the translator again, which is how
                    // pybind11 hands it on to the next one.
                    std::rethrow_exception(thrown);
                }
            } catch (const ServiceMissing& e) {
                PyErr_SetString(gMissing.ptr(), e.what());
            } catch (const ServiceFailure& e) {
                PyErr_SetString(gError.ptr(), e.what());
            }
        });
        return true;
    }();
    (void)translating;
    // Plugin.report_problem finds this function by its bare name, because the source below runs
    // with the module's dictionary as its globals.
    tavro.def(
        "_report_problem",
        [](const std::string& name, const std::string& text) {
            Need(Table().pError, "error object (IError)");
            ReportProblemAs(name, text);
        },
        "Adds '<name>: <text>' to the shared error object.");
    // Running in the module's own dictionary makes the classes attributes of tavro, which the next
    // three lines fetch.
    py::exec(kPluginSource, tavro.attr("__dict__"));
    gPluginBase = py::object(tavro.attr("Plugin")).release();
    gRefused = py::object(tavro.attr("Refused")).release();
    gTimeLimit = py::object(tavro.attr("TimeLimitExceeded")).release();
    BindProject(tavro);
    BindScene(tavro);
    BindCamera(tavro);
    BindStory(tavro);
    BindDraw2D(tavro);
    BindDraw3D(tavro);
    BindBus(tavro);
    BindTools(tavro);
    BindWaiting(tavro);
    BindPaths(tavro);
    BindError(tavro);
    BindPlugins(tavro);
    // No file on the import path holds this module, so a script's `import tavro` works through
    // this entry. It is made last: if a step above throws, no half-built module is entered.
    py::module_::import("sys").attr("modules")["tavro"] = tavro;
}

void ReleasePluginResources(const PluginIdentity* plugin) {
    ReleaseListenersOf(plugin);
    ReleaseSamplesOf(plugin);
    ReleaseResourcesOf(plugin);
}

} // namespace TAVRO::Python
