// python.so: the entry point of the Python bridge. It speaks the plug-in protocol itself (not
// through the helper) so that a Python exception at the run code leaves as a C++ exception, as
// a C++ plug-in's would, and fails the run.

#include "bridge/Bridge.h"

#include <TAVRO/APP/AppPlugin.h>
#include <TAVRO/APP/PluginHelper.h>

__attribute__((used, section(TAVRO_APP_PLUGIN_INFO_SECTION))) static const char
    tavroAppPluginInfo[] = "TAVRO-PLUGIN-INFO 1\nname=python\nversion=1.0\n"
                           "description=Runs the Python plug-ins that TAVRO.PY beside it lists\n"
                           "services=\n";

TAVRO_APP_PLUGIN_ENTRY_POINT(message) {
    using TAVRO::Python::Bridge;
    if (message == nullptr) {
        return false;
    }
    switch (message->code) {
    case TAVRO::APP::APPMSG_VERSION:
        return TAVRO::APP::AnswerAppPluginVersion(message);
    case TAVRO::APP::APPMSG_INIT:
        return Bridge::Instance().Init();
    case TAVRO::APP::APPMSG_SETSYSTEM:
        return Bridge::Instance().TakeSystem(
            static_cast<const TAVRO::APP::AppSystemTable*>(message->data));
    case TAVRO::APP::APPMSG_ALLLOADED:
        Bridge::Instance().AllLoaded();
        return true;
    case TAVRO::APP::APPHOST_RUN:
        return message->data != nullptr &&
               Bridge::Instance().HostRun(
                   static_cast<const TAVRO::APP::AppHostRunInfo*>(message->data)->projectLoaded);
    case TAVRO::APP::APPMSG_UNLOAD:
        return Bridge::Instance().Unload();
    default:
        return Bridge::Instance().PluginMessage(*message);
    }
}
