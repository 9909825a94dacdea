// A plug-in as its author writes it against the installed SDK: the entry-point macro, the
// version answer and a copy of the service table.

#include "SampleProtocol.h"

#include <TAVRO/APP/AppPlugin.h>

namespace {
TAVRO::APP::AppSystemTable gSystem{};
bool gHasSystem = false;
bool gAllLoaded = false;
} // namespace

TAVRO_APP_PLUGIN_ENTRY_POINT(message) {
    using namespace TAVRO::APP;
    switch (message->code) {
    case APPMSG_VERSION:
        return AnswerAppPluginVersion(message);
    case APPMSG_INIT:
        return true;
    case APPMSG_SETSYSTEM:
        gHasSystem = CopyAppSystemTable(message, gSystem);
        return gHasSystem;
    case APPMSG_ALLLOADED:
        gAllLoaded = true;
        return true;
    case APPMSG_UNLOAD:
        return true;
    case SdkSample::kAskTable:
        if (!gHasSystem || message->data == nullptr) {
            return false;
        }
        *static_cast<AppSystemTable*>(message->data) = gSystem;
        return true;
    case SdkSample::kAskAllLoaded:
        return gAllLoaded;
    default:
        return false;
    }
}
