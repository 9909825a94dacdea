// python.so: the plug-in module of the Python bridge. It speaks the plug-in protocol itself (not
// through the helper) so that a Python exception at the run code leaves as a C++ exception, as
// a C++ plug-in's would, and fails the run; the work is done by the runtime library beside it.

#include "bridge/BridgeApi.h"

#include <TAVRO/APP/AppPlugin.h>
#include <TAVRO/APP/PluginHelper.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>

namespace {

// The folder the manager loaded this module from.
std::string OwnDirectory() {
    Dl_info info{};
    static const int anchor = 0;
    if (dladdr(&anchor, &info) == 0 || info.dli_fname == nullptr) {
        return "";
    }
    return std::filesystem::absolute(info.dli_fname).parent_path().string();
}

} // namespace

__attribute__((used,
               section(TAVRO_APP_PLUGIN_INFO_SECTION))) static const char tavroAppPluginInfo[] =
    "TAVRO-PLUGIN-INFO 1\nname=python\nversion=1.0\n"
    "description=Runs the Python plug-ins that TAVRO.PY beside it lists\n"
    "services=\n";

// Why the last answer was false: the names of the Python plug-ins that failed, and how.
extern "C" __attribute__((visibility("default"))) const char* TAVROAPPLastFailure(int32_t code,
                                                                                  bool* threw) {
    return TAVRO::Python::BridgeLastFailure(code, threw);
}
static_assert(std::is_same_v<decltype(&TAVROAPPLastFailure), TAVRO::APP::AppPluginFailureQuery>,
              "TAVROAPPLastFailure must have the type AppPluginFailureQuery");

TAVRO_APP_PLUGIN_ENTRY_POINT(message) {
    namespace Bridge = TAVRO::Python;
    if (message == nullptr) {
        return false;
    }
    switch (message->code) {
    case TAVRO::APP::APPMSG_VERSION:
        return TAVRO::APP::AnswerAppPluginVersion(message);
    case TAVRO::APP::APPMSG_INIT:
        return Bridge::BridgeInit(OwnDirectory().c_str());
    case TAVRO::APP::APPMSG_SETSYSTEM:
        return Bridge::BridgeTakeSystem(
            static_cast<const TAVRO::APP::AppSystemTable*>(message->data));
    case TAVRO::APP::APPMSG_ALLLOADED:
        Bridge::BridgeAllLoaded();
        return true;
    case TAVRO::APP::APPHOST_RUN:
        return message->data != nullptr &&
               Bridge::BridgeHostRun(
                   static_cast<const TAVRO::APP::AppHostRunInfo*>(message->data)->projectLoaded);
    case TAVRO::APP::APPMSG_UNLOAD:
        return Bridge::BridgeUnload();
    default:
        return Bridge::BridgePluginMessage(*message);
    }
}
