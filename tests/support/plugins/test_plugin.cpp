// One test plug-in, built once per behaviour (see CMakeLists.txt). Every event is appended as a
// line "<file stem> <EVENT>[ <detail>]" to "calls.log" in the plug-in's own directory, so that a
// test reads the exact sequence across several plug-ins, loading and freeing included:
//   ATTACH / DETACH         the module was loaded / freed (static construction and destruction)
//   VERSION <n>             APPMSG_VERSION with the integer as received
//   INIT, ALLLOADED, UNLOAD the codes of those names
//   SETSYSTEM <record> <p0> ... <p10>  address of the record received, then its eleven pointers
//   MESSAGE <code>          any other code (answered true for even codes, false for odd ones)
//
// Behaviour switches (compile definitions): TEST_PLUGIN_VERSION=<n> (the number written back),
// TEST_PLUGIN_REFUSE_VERSION, TEST_PLUGIN_REFUSE_INIT, TEST_PLUGIN_REFUSE_TABLE,
// TEST_PLUGIN_THROW_INIT, TEST_PLUGIN_THROW_ALLLOADED, TEST_PLUGIN_REFUSE_UNLOAD,
// TEST_PLUGIN_NO_ENTRY_POINT.

#include <TAVRO/APP/AppPlugin.h>
#include <TAVRO/PLATFORM/Module.h>

#include <cstdio>
#include <fstream>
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
        return true;
    case APPMSG_UNLOAD:
        Record("UNLOAD");
#ifdef TEST_PLUGIN_REFUSE_UNLOAD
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
