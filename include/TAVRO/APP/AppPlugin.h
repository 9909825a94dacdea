#pragma once

// What a plug-in needs to talk to the manager: the message record, the codes, the interface
// version and the entry point that every plug-in exports.
//
// A plug-in is a shared library exporting one C function named "TAVROAPPEntryPoint". Define it
// with TAVRO_APP_PLUGIN_ENTRY_POINT:
//
//     TAVRO_APP_PLUGIN_ENTRY_POINT(message) {
//         switch (message->code) {
//         case TAVRO::APP::APPMSG_VERSION:
//             return TAVRO::APP::AnswerAppPluginVersion(message);
//         case TAVRO::APP::APPMSG_SETSYSTEM:
//             return TAVRO::APP::CopyAppSystemTable(message, gSystem);
//         default:
//             return true;
//         }
//     }

#include <TAVRO/APP/AppSystemTable.h>

#include <cstdint>
#include <type_traits>

namespace TAVRO::APP {

// One message to a plug-in's entry point: what is asked, and its argument (or null).
struct AppPluginMessage {
    int32_t code;
    void* data;
};

// The codes the manager sends, in the order a plug-in sees them over its life.
// APPMSG_VERSION: data points to an int32_t preset to APP_SYSTEM_VERSION. Answer true and leave
//   (or write) APP_SYSTEM_VERSION there; a plug-in of another version writes its own number and
//   is refused.
inline constexpr int32_t APPMSG_VERSION = 4;
// APPMSG_INIT: data is null. Answer true once initialised; false makes the manager free the
//   module again.
inline constexpr int32_t APPMSG_INIT = 1;
// APPMSG_SETSYSTEM: data points to an AppSystemTable that lives only for this call. Copy the
//   pointers you need and answer true.
inline constexpr int32_t APPMSG_SETSYSTEM = 3;
// APPMSG_ALLLOADED: data is null. Sent once to every plug-in of the list just loaded, after the
//   whole list; the answer is ignored; an exception thrown here is caught, and the load report
//   tells it (state Threw) as it tells one the plug-in kept inside (TAVROAPPLastFailure).
inline constexpr int32_t APPMSG_ALLLOADED = 6;
// APPMSG_UNLOAD: data is null. Answer true to let the manager free the module; on false the
//   module stays in memory but receives nothing more.
inline constexpr int32_t APPMSG_UNLOAD = 2;

// The interface version of this library, negotiated through APPMSG_VERSION.
inline constexpr int32_t APP_SYSTEM_VERSION = 116;

// The type of a plug-in's entry point: true for success. An exception thrown while answering any
// code but APPMSG_ALLLOADED leaves through the manager's load or unload call.
using AppPluginEntryPoint = bool (*)(AppPluginMessage* message);

// The exported name the manager looks up.
inline constexpr const char* kAppPluginEntryPointName = "TAVROAPPEntryPoint";

// A second, optional export of a plug-in module: why its last answer to `code` was false. It
// returns null when the module has nothing to say about that answer (the answer was true, or
// another code came since); otherwise a text that stays valid until the module's entry point is
// called again, and `*threw` (never null) tells whether the plug-in's own code threw (an
// exception the module kept inside) or refused with that reason. Hosts and the manager ask it
// after a false answer, to say why; a module without it is told apart only by its answers.
// PluginHelper.h defines it.
using AppPluginFailureQuery = const char* (*)(int32_t code, bool* threw);
inline constexpr const char* kAppPluginFailureQueryName = "TAVROAPPLastFailure";

// Answers APPMSG_VERSION for a plug-in built against these headers: writes APP_SYSTEM_VERSION to
// the integer and returns true; false when the message carries no integer.
inline bool AnswerAppPluginVersion(AppPluginMessage* message) {
    if (message == nullptr || message->data == nullptr) {
        return false;
    }
    *static_cast<int32_t*>(message->data) = APP_SYSTEM_VERSION;
    return true;
}

// Answers APPMSG_SETSYSTEM: copies the handed-over table into `out` and returns true; false, and
// `out` untouched, when the message carries no table.
inline bool CopyAppSystemTable(const AppPluginMessage* message, AppSystemTable& out) {
    if (message == nullptr || message->data == nullptr) {
        return false;
    }
    out = *static_cast<const AppSystemTable*>(message->data);
    return true;
}

} // namespace TAVRO::APP

static_assert(sizeof(bool) == 1, "the entry point answers with a one-byte boolean");

// Defines the plug-in's entry point, exported with C linkage under the name the manager looks
// for. Follow it with the function body; `message` names the AppPluginMessage* parameter.
#define TAVRO_APP_PLUGIN_ENTRY_POINT(message)                                                      \
    extern "C" __attribute__((visibility("default"))) bool TAVROAPPEntryPoint(                     \
        ::TAVRO::APP::AppPluginMessage* message);                                                  \
    static_assert(                                                                                 \
        std::is_same_v<decltype(&TAVROAPPEntryPoint), ::TAVRO::APP::AppPluginEntryPoint>,          \
        "TAVROAPPEntryPoint must have the type AppPluginEntryPoint");                              \
    extern "C" __attribute__((visibility("default"))) bool TAVROAPPEntryPoint(                     \
        ::TAVRO::APP::AppPluginMessage* message)
