/*
 * Runs one script as a Python plug-in and turns whatever happens in it into an Outcome. Load goes
 * in steps: metadata, service check, running the script, constructing the object, on_system_ready;
 * a failure after the script has begun to run ends in Drop. RunScript leaves the chosen class in
 * the module's globals, where the construction step picks it up. The constructor and the entry
 * points go through Guarded, which holds the GIL, marks this plug-in as the current one, watches
 * the time and maps exceptions to kinds. The entry points use object_, so they need a Load that
 * came back Done.
 */
#include "bridge/ScriptPlugin.h"

#include "bindings/Bindings.h"
#include "bridge/CallWatch.h"
#include "bridge/Interpreter.h"
#include "bridge/MemoryBudget.h"
#include "bridge/PythonErrors.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace py = pybind11;

namespace TAVRO::Python {
namespace {

// The services a plug-in may name in plugin_info["services"], and whether the table has them.
bool ServicePresent(const std::string& name, bool& known) {
    const APP::AppSystemTable& t = Table();
    const std::pair<const char*, const void*> services[] = {
        {"IProject", t.pProject},
        {"IScene", t.pScene},
        {"ICamera", t.pCamera},
        {"IStory", t.pStory},
        {"I2DDrawTools", t.p2DDrawTools},
        {"I3DDrawTools", t.p3DDrawTools},
        {"IMessage", t.pMessage},
        {"ITools", t.pTools},
        {"IWaitingResourceManager", t.pWaitingResourceManager},
        {"IPath", t.pPath},
        {"IError", t.pError}};
    for (const auto& [service, pointer] : services) {
        if (name == service) {
            known = true;
            return pointer != nullptr;
        }
    }
    // A null pointer and an unknown name both return false; `known` lets the caller tell a
    // misspelt service from an absent one.
    known = false;
    return false;
}

// Counts script runs over all plug-ins, so that a reload or a second script with the same file
// name gets a module name of its own.
int gModuleCount = 0;

// A MemoryError that the memory budget caused: an allocation was refused since `refusals`.
bool OverBudget(py::error_already_set& error, uint64_t refusals) {
    // The refusal count must have moved too: a MemoryError the script raises itself, with nothing
    // refused meanwhile, is reported as an ordinary exception.
    return error.matches(PyExc_MemoryError) && MemoryRefusals() != refusals;
}

// A load that ran past the time limit failed to load, whichever step was late.
Outcome LoadFailureOf(Outcome outcome) {
    // Guarded reports a late call as Threw; only Load turns that into Failed. An exception raised
    // in time stays Threw.
    if (outcome.timedOut) {
        outcome.kind = Outcome::Kind::Failed;
    }
    return outcome;
}

bool Truthy(const py::object& answer) {
    // None counts as agreement, so a method without a return statement does not refuse.
    return answer.is_none() || PyObject_IsTrue(answer.ptr()) == 1;
}

} // namespace

ScriptPlugin::ScriptPlugin(ScriptLine line) : line_(std::move(line)) {
    // A provisional name, "tool" for "/x/tool.py", until Load finds one in the metadata.
    name_ = std::filesystem::path(line_.path).stem().string();
}

ScriptPlugin::~ScriptPlugin() {
    Drop();
}

template <class Call> Outcome ScriptPlugin::Guarded(const char* entry, Call call) {
    // The GIL comes first because the scope and the watch below need it; destroyed in reverse
    // order, they end before it is released.
    py::gil_scoped_acquire gil;
    CurrentPluginScope current(this);
    WatchedCall watched;
    // Read before the call, so that OverBudget sees only refusals made since.
    const uint64_t refusals = MemoryRefusals();
    Outcome outcome;
    try {
        call(outcome);
        if (watched.Finish()) {
            // It caught the interrupt and came back: late all the same.
            outcome.kind = Outcome::Kind::Threw;
            outcome.timedOut = true;
            outcome.detail = std::string(entry) + " " + TimeLimitText();
        }
    } catch (py::error_already_set& e) {
        // Asked before the exception's type, since the interrupt arrives as a Python exception as
        // well. It also ends the watch, so that no further interrupt hits the formatting of the
        // traceback.
        if (watched.Finish()) {
            outcome.kind = Outcome::Kind::Threw;
            outcome.timedOut = true;
            outcome.detail = std::string(entry) + " " + TimeLimitText() + " and was stopped:\n" +
                             DescribePythonError(e);
        } else if (e.matches(RefusedType())) {
            // A refusal is an answer, not an error: only the exception's message is kept, without
            // a traceback.
            outcome.kind = Outcome::Kind::Refused;
            outcome.detail = py::str(e.value()).cast<std::string>();
        } else {
            outcome.kind = Outcome::Kind::Threw;
            outcome.detail = std::string(entry) +
                             (OverBudget(e, refusals) ? " " + MemoryBudgetText() + ":\n"
                                                      : std::string(" raised:\n")) +
                             DescribePythonError(e);
        }
    } catch (const std::exception& e) {
        // C++ exceptions, such as a failed pybind11 cast, must not leave the bridge either.
        outcome.kind = Outcome::Kind::Threw;
        outcome.detail = std::string(entry) + ": " + e.what();
    }
    return outcome;
}

std::string ScriptPlugin::MissingService() const {
    std::istringstream names(metadata_.services);
    std::string name;
    // Names are separated by white space and the first problem found is reported; an empty list
    // passes.
    while (names >> name) {
        bool known = false;
        const bool present = ServicePresent(name, known);
        if (!known) {
            return "plugin_info names the service \"" + name +
                   "\", which is none of the eleven (IProject, IScene, ICamera, IStory, "
                   "I2DDrawTools, I3DDrawTools, IMessage, ITools, IWaitingResourceManager, "
                   "IPath, IError)";
        }
        if (!present) {
            return "it needs " + name + ", which this library does not provide";
        }
    }
    return "";
}

// The caller holds the GIL and owns the watch, which covers reading, compiling and executing the
// script but not the search for its class.
Outcome ScriptPlugin::RunScript(WatchedCall& watched) {
    const uint64_t refusals = MemoryRefusals();
    Outcome outcome;
    try {
        // Read as raw bytes, so that compile() itself decodes the source and honours an encoding
        // declaration in it.
        std::ifstream in(line_.path, std::ios::binary);
        if (!in) {
            outcome.kind = Outcome::Kind::Failed;
            outcome.detail = "cannot read " + line_.path;
            return outcome;
        }
        std::ostringstream source;
        source << in.rdbuf();
        moduleName_ = "tavro_plugin_" + std::to_string(++gModuleCount) + "_" + name_;
        py::module_ types = py::module_::import("types");
        module_ = types.attr("ModuleType")(moduleName_);
        module_.attr("__file__") = line_.path;
        // Registered before the code runs, as an import does, so that library code looking up a
        // class's module by name finds it. Drop takes the entry out.
        py::module_::import("sys").attr("modules")[py::str(moduleName_)] = module_;
        const py::object builtins = py::module_::import("builtins");
        // The path makes tracebacks name the script's file; the last argument keeps compile() from
        // inheriting future flags from calling code.
        const py::object code =
            builtins.attr("compile")(py::bytes(source.str()), line_.path, "exec", 0, true);
        builtins.attr("exec")(code, module_.attr("__dict__"));
    } catch (py::error_already_set& e) {
        outcome.kind = Outcome::Kind::Failed;
        outcome.timedOut = watched.Finish();
        outcome.detail = outcome.timedOut ? "the script's import " + TimeLimitText() +
                                                " and was stopped:\n" + DescribePythonError(e)
                         : OverBudget(e, refusals) ? "the script's import " + MemoryBudgetText() +
                                                         ":\n" + DescribePythonError(e)
                                                   : DescribePythonError(e);
        return outcome;
    }
    // The script may have caught the interrupt and run to its end; it is still too late.
    if (watched.Finish()) {
        outcome.kind = Outcome::Kind::Failed;
        outcome.timedOut = true;
        outcome.detail = "the script's import " + TimeLimitText();
        return outcome;
    }
    // The plug-in class: plugin_info["class"], else the one subclass of tavro.Plugin defined in
    // the script.
    const py::object base = PluginBaseType();
    py::object chosen;
    int found = 0;
    const py::dict globals = module_.attr("__dict__");
    // A class named here turns the search off, which is how a script with several subclasses can
    // load.
    if (globals.contains("plugin_info") && py::isinstance<py::dict>(globals["plugin_info"]) &&
        globals["plugin_info"].cast<py::dict>().contains("class")) {
        const py::object named = globals["plugin_info"]["class"];
        if (globals.contains(named)) {
            chosen = globals[named];
            found = 1;
        }
    } else {
        // Comparing __module__ leaves out plug-in classes the script merely imported; the base
        // class itself is left out too.
        for (const auto& item : globals) {
            const py::handle value = item.second;
            if (PyType_Check(value.ptr()) && value.ptr() != base.ptr() &&
                PyObject_IsSubclass(value.ptr(), base.ptr()) == 1 &&
                py::str(value.attr("__module__")).cast<std::string>() == moduleName_) {
                chosen = py::reinterpret_borrow<py::object>(value);
                ++found;
            }
        }
    }
    if (found != 1) {
        outcome.kind = Outcome::Kind::Failed;
        outcome.detail = found == 0 ? "the script defines no subclass of tavro.Plugin"
                                    : "the script defines several subclasses of tavro.Plugin; "
                                      "name the plug-in's in plugin_info[\"class\"]";
        return outcome;
    }
    module_.attr("__tavro_plugin_class__") = chosen;
    return outcome;
}

Outcome ScriptPlugin::Load() {
    {
        py::gil_scoped_acquire gil;
        // A script that does not parse has no metadata; running it reports the error with
        // its file and line.
        ReadScriptMetadata(line_.path, metadata_);
        if (!metadata_.name.empty()) {
            name_ = metadata_.name;
        }
    }
    // Checked before any of the script's code runs, so there is nothing to drop on refusal.
    const std::string missing = MissingService();
    if (!missing.empty()) {
        Outcome refused;
        refused.kind = Outcome::Kind::Refused;
        refused.detail = missing;
        return refused;
    }
    Outcome ran;
    {
        py::gil_scoped_acquire gil;
        CurrentPluginScope current(this);
        WatchedCall watched;
        ran = RunScript(watched);
    }
    if (!ran.Done()) {
        // Even a script that failed halfway may have left its module in sys.modules and resources
        // with the host.
        Drop();
        return ran;
    }
    Outcome made = Guarded("the plug-in class's constructor", [&](Outcome&) {
        const py::object cls = module_.attr("__tavro_plugin_class__");
        // __new__ and __init__ are called apart so that name, file and version are already set
        // when the plug-in's own __init__ runs, even if it never calls the base class's.
        object_ = cls.attr("__new__")(cls);
        object_.attr("name") = name_;
        object_.attr("file") = line_.path;
        object_.attr("version") = metadata_.version;
        object_.attr("__init__")();
    });
    if (!made.Done()) {
        Drop();
        return LoadFailureOf(made);
    }
    Outcome ready = Guarded("on_system_ready", [&](Outcome& outcome) {
        if (!Truthy(object_.attr("on_system_ready")())) {
            outcome.kind = Outcome::Kind::Refused;
            outcome.detail = "on_system_ready answered False";
        }
    });
    // A refusal drops the plug-in just as an exception does.
    if (!ready.Done()) {
        Drop();
    }
    return LoadFailureOf(ready);
}

Outcome ScriptPlugin::AllLoaded() {
    // The answer is ignored: only an exception or the time limit makes this other than Done.
    return Guarded("on_all_loaded", [&](Outcome&) { object_.attr("on_all_loaded")(); });
}

Outcome ScriptPlugin::HostRun(bool projectLoaded) {
    return Guarded("on_host_run", [&](Outcome& outcome) {
        if (!Truthy(object_.attr("on_host_run")(projectLoaded))) {
            outcome.kind = Outcome::Kind::Refused;
            outcome.detail = "on_host_run answered False";
        }
    });
}

Outcome ScriptPlugin::PluginMessage(int code, void* data) {
    return Guarded("on_plugin_message", [&](Outcome& outcome) {
        // Python gets the pointer as a plain integer, 0 for null.
        const py::object address = py::int_(reinterpret_cast<std::uintptr_t>(data));
        if (!Truthy(object_.attr("on_plugin_message")(code, address))) {
            outcome.kind = Outcome::Kind::Refused;
        }
    });
}

Outcome ScriptPlugin::Unload() {
    // Nothing is released here, whatever the answer; that is left to Drop.
    return Guarded("on_unload", [&](Outcome& outcome) {
        if (!Truthy(object_.attr("on_unload")())) {
            outcome.kind = Outcome::Kind::Refused;
            outcome.detail = "on_unload answered False: the plug-in stays";
        }
    });
}

void ScriptPlugin::Drop() {
    if (!InterpreterRunning()) {
        return;
    }
    py::gil_scoped_acquire gil;
    // Resources go first, while the object and module still exist; the object goes before the
    // globals are cleared, since its finalizer may use them.
    ReleasePluginResources(this);
    object_ = py::object();
    // Empty when the script never got as far as a module or was dropped before, so Drop can be
    // called again.
    if (module_) {
        py::module_::import("sys").attr("modules").attr("pop")(moduleName_, py::none());
        // The module's globals go with it: cycles through them are broken now.
        module_.attr("__dict__").attr("clear")();
        module_ = py::object();
    }
}

} // namespace TAVRO::Python
