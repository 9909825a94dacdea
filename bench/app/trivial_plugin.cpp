// The smallest well-behaved plug-in: accepts the version, initialises, copies the table and
// agrees to every other message. The benchmark loads 200 copies of it.

#include <TAVRO/APP/AppPlugin.h>

namespace {
TAVRO::APP::AppSystemTable gSystem{};
}

TAVRO_APP_PLUGIN_ENTRY_POINT(message) {
    switch (message->code) {
    case TAVRO::APP::APPMSG_VERSION:
        return TAVRO::APP::AnswerAppPluginVersion(message);
    case TAVRO::APP::APPMSG_SETSYSTEM:
        return TAVRO::APP::CopyAppSystemTable(message, gSystem);
    default:
        return true;
    }
}
