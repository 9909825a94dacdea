// The Python bridge against C++, both sides in one process through the manager:
//   py_dispatch1000_vs_cpp   a Python plug-in's DELIVER_ALL dispatch to 1,000 Python listeners
//                            (callables) / a C++ dispatch to 1,000 C++ listeners; each listener
//                            counts its delivery
//   py_plugin_load_vs_cpp    loading and unloading a trivial Python plug-in (the bridge and its
//                            script) / a trivial C++ plug-in
// The interpreter starts once, before the rounds; its start is printed on its own line
// ("py_interpreter_start", on stderr). Rounds
// of the two sides alternate; the median ratio of the rounds is reported.
#include "MinimalAppHost.h"
#include "RatioReport.h"
#include "app/TVXAppManagerImp.h"
#include "support/ScratchDirectory.h"

#include <TAVRO/APP/IMessage.h>

#include <pybind11/embed.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace py = pybind11;
using namespace TAVRO::APP::System;
using TAVRO::Bench::Fail;
using TAVRO::Bench::SecondsOf;

// In this file the value only selects the Python branch of the dispatch lambda in DispatchRatio;
// the C++ records built here carry the other channel.
constexpr unsigned kPythonChannel = 0x60000051;
constexpr unsigned kCppChannel = 0x60000052;
// The C++ side registers this many handlers, and the expected Python total is computed from it
// too, so the listeners script has to register the same number.
constexpr int kListeners = 1000;

class CountingHandler : public IMessageHandler {
public:
    bool OnMessage(MessageRecord*, const MessageListener*) override {
        ++calls;
        return false;
    }
    long calls = 0;
};

// The temporary stream is closed at the end of the statement, so the text is on disk when the
// function returns.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

// A program plug-in folder holding the bridge and one script of this folder.
fs::path BridgeFolder(const fs::path& root, const std::string& name, const std::string& script) {
    // The name must be new under root, since create_symlink throws when its target path already
    // exists. The bridge is linked and the script copied; the two list files then name them by
    // paths relative to this folder.
    const fs::path dir = root / name;
    fs::create_directories(dir / "python");
    fs::create_symlink(PYTHON_BRIDGE_PATH, dir / "python.so");
    fs::copy_file(fs::path(SCRIPT_DIR) / script, dir / "python" / script);
    WriteFile(dir / "TAVRO.APP", "python.so\n");
    WriteFile(dir / "TAVRO.PY", "python/" + script + "\n");
    return dir;
}

// Takes a copy, so sorting leaves the caller's rounds in order. The list must not be empty; 21
// ratios give index 10 and 15 give index 7, the true middle of an odd count.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The listeners' plug-in module (GIL held).
py::object ListenersModule() {
    // Searches the loaded modules for a name that begins with the prefix (rfind at position 0) and
    // contains the suffix. The borrowed reference is turned into an owned one, so the result
    // outlives the loop.
    for (const auto& item : py::module_::import("sys").attr("modules").cast<py::dict>()) {
        const std::string name = py::str(item.first);
        if (name.rfind("tavro_plugin_", 0) == 0 && name.find("_listeners") != std::string::npos) {
            return py::reinterpret_borrow<py::object>(item.second);
        }
    }
    Fail("the listeners' module is not loaded");
}

// Takes the GIL itself, because main gives it up after starting the interpreter.
long PythonDeliveries() {
    py::gil_scoped_acquire gil;
    return ListenersModule().attr("deliveries").cast<long>();
}

void DispatchRatio(TAVRO::APP::CTVXAppManagerImp& manager, const fs::path& dir) {
    TAVRO::Test::MinimalAppHost host(dir.string());
    manager.SetHost(&host);
    if (!manager.LoadProgramPlugins()) {
        Fail("the bridge with 1,000 listeners did not load");
    }
    IMessage* bus = manager.GetSystem()->pMessage;
    std::vector<std::unique_ptr<CountingHandler>> handlers;
    std::vector<MessageListener> listeners;
    for (int i = 0; i < kListeners; ++i) {
        // Each handler has its own heap block, so the raw pointer given to the bus stays valid
        // while the vector grows.
        handlers.push_back(std::make_unique<CountingHandler>());
        MessageListener listener;
        listener.channels = {kCppChannel};
        listener.handler = handlers.back().get();
        if (!bus->RegisterListener(&listener)) {
            Fail("a C++ listener was refused");
        }
        // Copied after registration, because the id in this record is what UnregisterListener is
        // given later.
        listeners.push_back(listener);
    }
    // An empty object needs no GIL to create, but assigning and releasing the function does, hence
    // the two short GIL scopes around its use.
    py::object run;
    {
        py::gil_scoped_acquire gil;
        run = ListenersModule().attr("run");
    }
    // Returns the seconds for a whole batch. The Python batch loops inside the script, so it pays
    // for one GIL acquire and one call from C++; the C++ batch builds a fresh record for every
    // dispatch.
    auto dispatch = [&](unsigned channel, int times) {
        if (channel == kPythonChannel) {
            return SecondsOf([&] {
                py::gil_scoped_acquire gil;
                run(times);
            });
        }
        return SecondsOf([&] {
            for (int i = 0; i < times; ++i) {
                MessageRecord message;
                message.channels = {channel};
                int32_t result = 0;
                if (!bus->Dispatch(&message, &result) || result != MSG_RESULT_OK) {
                    Fail("a dispatch failed");
                }
            }
        });
    };
    constexpr int kPerRound = 20;
    constexpr int kRounds = 21;
    // One warm-up batch a side stays out of the ratios, but its deliveries still count, hence
    // kRounds + 1 in the check below.
    dispatch(kPythonChannel, kPerRound);
    dispatch(kCppChannel, kPerRound);
    std::vector<double> ratios;
    double python = 0.0;
    double cpp = 0.0;
    for (int round = 0; round < kRounds; ++round) {
        python = dispatch(kPythonChannel, kPerRound);
        cpp = dispatch(kCppChannel, kPerRound);
        ratios.push_back(python / cpp);
    }
    // With 22 batches of 20 dispatches, Python must count 22 * 20 * 1000 = 440,000 deliveries, and
    // a single C++ handler 440.
    const long expected = static_cast<long>(kRounds + 1) * kPerRound * kListeners;
    if (PythonDeliveries() != expected || handlers[0]->calls != (kRounds + 1) * kPerRound) {
        Fail("a listener missed a delivery");
    }
    // The bus holds raw handler pointers, so the listeners must go before the handlers are
    // destroyed on return.
    for (const MessageListener& listener : listeners) {
        bus->UnregisterListener(&listener.id);
    }
    {
        // Drops our reference to the script's function under the GIL, before the bridge that
        // loaded it is unloaded.
        py::gil_scoped_acquire gil;
        run = py::object();
    }
    if (!manager.UnloadProgramPlugins()) {
        Fail("the bridge did not unload");
    }
    std::printf("# dispatch to 1,000 listeners: Python %.1f us, C++ %.1f us (last round)\n",
                python / kPerRound * 1e6, cpp / kPerRound * 1e6);
    TAVRO::Bench::PrintRatio("py_dispatch1000_vs_cpp", Median(ratios), "<=", 25);
    manager.SetHost(nullptr);
}

void LoadRatio(TAVRO::APP::CTVXAppManagerImp& manager, const fs::path& pythonDir,
               const fs::path& cppDir) {
    TAVRO::Test::MinimalAppHost pythonHost(pythonDir.string());
    TAVRO::Test::MinimalAppHost cppHost(cppDir.string());
    // Times ten load and unload cycles in the given host's folder; setting and clearing the host
    // stays outside the clock.
    auto round = [&](TAVRO::Test::MinimalAppHost& host) {
        manager.SetHost(&host);
        bool loaded = false;
        bool unloaded = false;
        const double seconds = SecondsOf([&] {
            for (int i = 0; i < 10; ++i) {
                loaded = manager.LoadProgramPlugins();
                unloaded = manager.UnloadProgramPlugins();
            }
        });
        manager.SetHost(nullptr);
        if (!loaded || !unloaded) {
            Fail("a trivial plug-in did not load and unload");
        }
        return seconds;
    };
    // The first round of each side is discarded, so one-off costs of a first load do not enter the
    // ratios.
    round(pythonHost);
    round(cppHost);
    std::vector<double> ratios;
    double python = 0.0;
    double cpp = 0.0;
    for (int i = 0; i < 15; ++i) {
        python = round(pythonHost);
        cpp = round(cppHost);
        ratios.push_back(python / cpp);
    }
    std::printf("# load and unload: Python plug-in %.1f us, C++ plug-in %.1f us (last round)\n",
                python / 10 * 1e6, cpp / 10 * 1e6);
    TAVRO::Bench::PrintRatio("py_plugin_load_vs_cpp", Median(ratios), "<=", 20);
}

} // namespace

int main() {
    const bool dispatchWanted = TAVRO::Bench::RatioWanted("py_dispatch1000_vs_cpp");
    const bool loadWanted = TAVRO::Bench::RatioWanted("py_plugin_load_vs_cpp");
    if (!dispatchWanted && !loadWanted) {
        return 0;
    }
    const TAVRO::Test::ScratchDirectory scratch;
    const fs::path root = scratch.Path();
    const fs::path listenersDir = BridgeFolder(root, "listeners", "listeners.py");
    const fs::path trivialDir = BridgeFolder(root, "trivial", "trivial.py");
    const fs::path cppDir = root / "cpp";
    fs::create_directories(cppDir);
    fs::copy_file(TRIVIAL_PLUGIN_PATH, cppDir / "trivial_plugin.so");
    WriteFile(cppDir / "TAVRO.APP", "trivial_plugin.so\n");

    // The process's interpreter, started once: the bridge uses it and leaves it running.
    const double start = SecondsOf([] {
        // False keeps Python from installing its signal handlers. Importing NumPy here puts its
        // load time into the start figure instead of a measured round.
        py::initialize_interpreter(false);
        py::module_::import("numpy");
    });
    // Starting the interpreter leaves this thread holding the GIL; it is released here so that
    // each later user acquires it for itself.
    PyThreadState* saved = PyEval_SaveThread();
    // On stderr too, so that bench/run, which keeps only the ratio lines of stdout, shows it.
    std::fprintf(stderr,
                 "py_interpreter_start %.1f ms (with NumPy, once per run, not in the ratios)\n",
                 start * 1e3);

    TAVRO::APP::CTVXAppManagerImp manager;
    if (dispatchWanted) {
        DispatchRatio(manager, listenersDir);
    }
    if (loadWanted) {
        LoadRatio(manager, trivialDir, cppDir);
    }
    // Takes the GIL back with the saved thread state, so the manager's destructor runs with it
    // held.
    PyEval_RestoreThread(saved);
    return 0;
}
