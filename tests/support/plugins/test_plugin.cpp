// One test plug-in, built once per behaviour (see CMakeLists.txt). Every event is appended as a
// line "<file stem> <EVENT>[ <detail>]" to "calls.log" in the plug-in's own directory, so that a
// test reads the exact sequence across several plug-ins, loading and freeing included:
//   ATTACH / DETACH         the module was loaded / freed (static construction and destruction)
//   VERSION <n>             APPMSG_VERSION with the integer as received
//   INIT, ALLLOADED, UNLOAD the codes of those names
//   SETSYSTEM <record> <p0> ... <p10>  address of the record received, then its eleven pointers
//   MESSAGE <code>          any other code (answered true for even codes, false for odd ones)
//   RUN                     the reference host's run code (answered true)
//   HEARD <code>            its bus listener received a message
//
// Behaviour switches (compile definitions): TEST_PLUGIN_VERSION=<n> (the number written back),
// TEST_PLUGIN_REFUSE_VERSION, TEST_PLUGIN_REFUSE_INIT, TEST_PLUGIN_REFUSE_TABLE,
// TEST_PLUGIN_THROW_INIT, TEST_PLUGIN_THROW_ALLLOADED, TEST_PLUGIN_REFUSE_UNLOAD,
// TEST_PLUGIN_THROW_UNLOAD, TEST_PLUGIN_NO_ENTRY_POINT, TEST_PLUGIN_REFUSE_RUN,
// TEST_PLUGIN_THROW_RUN; TEST_PLUGIN_PRINT: prints a line to standard output at APPMSG_INIT
// and at APPMSG_UNLOAD;
// TEST_PLUGIN_LISTENER=static|heap: registers a bus listener on TEST_PLUGIN_CHANNEL when it gets
//   the table (before it answers), whose handler is a static object of the module or one made
//   with new, and never unregisters it;
// TEST_PLUGIN_NEEDS_DEPENDENCY: calls into libtavro_test_plugin_dependency.so at APPMSG_INIT;
// TEST_PLUGIN_UNLOAD_AT_ALLLOADED, TEST_PLUGIN_RELOAD_AT_ALLLOADED: from its APPMSG_ALLLOADED
//   answer, unloads or (once per process) reloads the program plug-ins of the manager whose
//   address the environment variable TAVRO_TEST_MANAGER holds.
// TEST_PLUGIN_UNLOAD_WHEN_HEARD: its listener's handler unloads the program plug-ins of that
//   manager, then writes UNLOADED FROM HANDLER.

#include <TAVRO/APP/AppPlugin.h>
#include <TAVRO/APP/IMessage.h>
#include <TAVRO/APP/ITVXAppManager.h>
#include <TAVRO/APP/PluginHelper.h>
#include <TAVRO/PLATFORM/Module.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#ifndef TEST_PLUGIN_VERSION
#define TEST_PLUGIN_VERSION 116
#endif

namespace {

using namespace TAVRO::APP;

std::string OwnPath() {
    static const int anchor = 0;
    return TAVRO::Platform::ModulePathContaining(&anchor);
}

void Record(const std::string& event) {
    const std::string path = OwnPath();
    const std::string::size_type slash = path.rfind('/');
    const std::string log =
        (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/calls.log";
    std::ofstream out(log, std::ios::app);
    out << TAVRO::Platform::FileStem(path) << ' ' << event << '\n';
}

struct LoadWitness {
    LoadWitness() { Record("ATTACH"); }
    ~LoadWitness() { Record("DETACH"); }
} gLoadWitness;

[[maybe_unused]] AppSystemTable gSystem{};

// Without std::to_string, whose digit table would be a unique symbol that keeps the module in
// memory after it is freed.
[[maybe_unused]] std::string Number(int32_t value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

[[maybe_unused]] std::string DescribeTable(const AppPluginMessage* message) {
    std::ostringstream text;
    text << "SETSYSTEM " << message->data;
    if (message->data != nullptr) {
        const auto* table = static_cast<void* const*>(message->data);
        for (int i = 0; i < 11; ++i) {
            text << ' ' << table[i];
        }
    }
    return text.str();
}

[[maybe_unused]] ITVXAppManager* TestManager() {
    const char* text = std::getenv("TAVRO_TEST_MANAGER");
    void* address = nullptr;
    if (text == nullptr || std::sscanf(text, "%p", &address) != 1) {
        return nullptr;
    }
    return static_cast<ITVXAppManager*>(address);
}

// Listens on this channel; the tests dispatch on it.
[[maybe_unused]] const unsigned kTestChannel = 0x6A000001u;

class HeardHandler final : public TAVRO::APP::System::IMessageHandler {
public:
    bool OnMessage(TAVRO::APP::System::MessageRecord* message,
                   const TAVRO::APP::System::MessageListener*) override {
        Record("HEARD " + Number(message->code));
#ifdef TEST_PLUGIN_UNLOAD_WHEN_HEARD
        // Runs on in this module after the unload returned.
        Record(TestManager()->UnloadProgramPlugins() ? "UNLOADED FROM HANDLER"
                                                     : "UNLOADED FROM HANDLER false");
#endif
        return true;
    }
};

[[maybe_unused]] HeardHandler gStaticHandler;
// The heap handler goes with the module, after the loader has taken its listener off the bus.
[[maybe_unused]] std::unique_ptr<HeardHandler> gHeapHandler;

[[maybe_unused]] void RegisterListener(const AppSystemTable& table) {
    TAVRO::APP::System::MessageListener listener;
    listener.name = "test plug-in listener";
    listener.channels.push_back(kTestChannel);
#if defined(TEST_PLUGIN_LISTENER_HEAP)
    gHeapHandler = std::make_unique<HeardHandler>();
    listener.handler = gHeapHandler.get();
#else
    listener.handler = &gStaticHandler;
#endif
    table.pMessage->RegisterListener(&listener);
}

#ifdef TEST_PLUGIN_NEEDS_DEPENDENCY
extern "C" int tavro_test_dependency_answer();
#endif

[[maybe_unused]] bool Answer(const AppPluginMessage* message) {
    switch (message->code) {
    case APPMSG_VERSION: {
        auto* version = static_cast<int32_t*>(message->data);
        Record("VERSION " + Number(*version));
        *version = TEST_PLUGIN_VERSION;
#ifdef TEST_PLUGIN_REFUSE_VERSION
        return false;
#else
        return true;
#endif
    }
    case APPMSG_INIT:
        Record("INIT");
#ifdef TEST_PLUGIN_PRINT
        std::printf("test plug-in: hello\n");
#endif
#ifdef TEST_PLUGIN_NEEDS_DEPENDENCY
        if (tavro_test_dependency_answer() != 42) {
            return false;
        }
#endif
#ifdef TEST_PLUGIN_THROW_INIT
        throw std::runtime_error("test plug-in: init failed");
#endif
#ifdef TEST_PLUGIN_REFUSE_INIT
        return false;
#else
        return true;
#endif
    case APPMSG_SETSYSTEM:
        Record(DescribeTable(message));
#if defined(TEST_PLUGIN_LISTENER_STATIC) || defined(TEST_PLUGIN_LISTENER_HEAP)
        RegisterListener(*static_cast<const AppSystemTable*>(message->data));
#endif
#ifdef TEST_PLUGIN_REFUSE_TABLE
        return false;
#else
        return CopyAppSystemTable(message, gSystem);
#endif
    case APPMSG_ALLLOADED:
        Record("ALLLOADED");
#ifdef TEST_PLUGIN_THROW_ALLLOADED
        throw std::runtime_error("test plug-in: all-loaded failed");
#endif
#ifdef TEST_PLUGIN_UNLOAD_AT_ALLLOADED
        Record(TestManager()->UnloadProgramPlugins() ? "UNLOADED ALL" : "UNLOADED ALL false");
#endif
#ifdef TEST_PLUGIN_RELOAD_AT_ALLLOADED
        if (std::getenv("TAVRO_TEST_RELOADED") == nullptr) {
            setenv("TAVRO_TEST_RELOADED", "1", 1);
            Record(TestManager()->LoadProgramPlugins() ? "RELOADED" : "RELOADED false");
        }
#endif
        return true;
    case APPMSG_UNLOAD:
        Record("UNLOAD");
#ifdef TEST_PLUGIN_PRINT
        std::printf("test plug-in: goodbye\n");
#endif
#ifdef TEST_PLUGIN_THROW_UNLOAD
        throw std::runtime_error("test plug-in: unload failed");
#endif
#ifdef TEST_PLUGIN_REFUSE_UNLOAD
        return false;
#else
        return true;
#endif
    case APPHOST_RUN:
        Record("RUN");
#ifdef TEST_PLUGIN_THROW_RUN
        throw std::runtime_error("test plug-in: run failed");
#endif
#ifdef TEST_PLUGIN_REFUSE_RUN
        return false;
#else
        return true;
#endif
    default:
        Record("MESSAGE " + Number(message->code));
        return message->code % 2 == 0;
    }
}

} // namespace

#ifndef TEST_PLUGIN_NO_ENTRY_POINT
TAVRO_APP_PLUGIN_ENTRY_POINT(message) {
    return Answer(message);
}
#else
// Exports something, only not the entry point.
extern "C" __attribute__((visibility("default"))) bool TAVROAPPEntryPointMissing() {
    return false;
}
#endif
