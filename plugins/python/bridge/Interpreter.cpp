#include "bridge/Interpreter.h"

#include "bindings/Bindings.h"
#include "bridge/CallWatch.h"
#include "bridge/MemoryBudget.h"

#include <TAVRO/PLATFORM/Channels.h>

#include <pybind11/embed.h>

#include <dlfcn.h>

namespace py = pybind11;

namespace TAVRO::Python {
namespace {

bool gRunning = false;
// The tavro module of the interpreter running now is made: a bridge loaded again reuses it.
bool gModuleMade = false;
bool gOwned = false;
PyThreadState* gSaved = nullptr;

// Extension modules (NumPy's among them) do not link libpython: they find its symbols in the
// process's global scope. A host that did not link libpython itself loaded it with the bridge,
// privately; it is made global here.
void MakeLibpythonGlobal() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Py_IsInitialized), &info) != 0 &&
        info.dli_fname != nullptr) {
        dlopen(info.dli_fname, RTLD_NOW | RTLD_GLOBAL | RTLD_NOLOAD);
    }
}

// The host leaves the C locale in force, in which the interpreter takes file names and the
// files' texts for ASCII: a script under a non-ASCII name could open no file of that name and
// show no traceback. UTF-8 mode reads and writes them as UTF-8, as desktop systems name them.
void PreInitializeInUtf8Mode() {
    PyPreConfig preconfig;
    PyPreConfig_InitPythonConfig(&preconfig);
    preconfig.utf8_mode = 1;
    const PyStatus status = Py_PreInitialize(&preconfig);
    if (PyStatus_Exception(status) != 0) {
        Platform::WriteDebugText(std::string("python: UTF-8 mode could not be set: ") +
                                 (status.err_msg != nullptr ? status.err_msg : "no reason given"));
    }
}

bool NumPyLoaded() {
    return py::module_::import("sys").attr("modules").contains("numpy");
}

} // namespace

bool StartInterpreter() {
    if (gRunning) {
        return true;
    }
    if (!Py_IsInitialized()) {
        MakeLibpythonGlobal();
        PreInitializeInUtf8Mode();
        InstallMemoryBudget();
        py::initialize_interpreter(false);
        gOwned = true;
        Platform::WriteDebugText("python: the interpreter started (" +
                                 std::string(Py_GetVersion()).substr(0, 6) + ")");
    } else if (gSaved != nullptr) {
        // Ours, kept idle since the last finish.
        PyEval_RestoreThread(gSaved);
        gSaved = nullptr;
    } else {
        // The process's own interpreter.
        PyGILState_STATE state = PyGILState_Ensure();
        bool made = true;
        try {
            if (!gModuleMade) {
                InstallTavroModule();
                gModuleMade = true;
            }
        } catch (py::error_already_set& e) {
            Platform::WriteDebugText(std::string("python: the tavro module could not be made: ") +
                                     e.what());
            made = false;
        }
        PyGILState_Release(state);
        gRunning = made;
        if (made) {
            StartCallWatchdog();
        }
        return made;
    }
    try {
        if (!gModuleMade) {
            // print() of a plug-in appears in order with the host's own lines, also in a pipe.
            for (const char* stream : {"stdout", "stderr"}) {
                const py::object file = py::module_::import("sys").attr(stream);
                if (!file.is_none() && py::hasattr(file, "reconfigure")) {
                    file.attr("reconfigure")(py::arg("line_buffering") = true);
                }
            }
            InstallTavroModule();
            gModuleMade = true;
        }
    } catch (py::error_already_set& e) {
        Platform::WriteDebugText(std::string("python: the tavro module could not be made: ") +
                                 e.what());
        gSaved = PyEval_SaveThread();
        return false;
    }
    gSaved = PyEval_SaveThread();
    gRunning = true;
    StartCallWatchdog();
    return true;
}

void FinishInterpreter() {
    if (!gRunning) {
        return;
    }
    gRunning = false;
    StopCallWatchdog();
    if (!gOwned) {
        return;
    }
    PyEval_RestoreThread(gSaved);
    gSaved = nullptr;
    if (NumPyLoaded()) {
        py::module_::import("gc").attr("collect")();
        Platform::WriteDebugText("python: the interpreter stays idle: NumPy, loaded into it, "
                                 "cannot be loaded into a second one in this process");
        gSaved = PyEval_SaveThread();
        return;
    }
    py::finalize_interpreter();
    gOwned = false;
    gModuleMade = false;
    Platform::WriteDebugText("python: the interpreter finished");
}

bool InterpreterRunning() {
    return gRunning;
}

} // namespace TAVRO::Python
