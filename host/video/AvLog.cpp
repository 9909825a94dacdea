/*
 * Collects libav's error lines for each thread until a failure text asks for them. Once RouteAvLog
 * has installed it, Log builds a line in gPartial, Keep trims it and adds it to gKept, and
 * TakeAvMessages empties both. The two buffers are thread_local, so messages must be taken on the
 * thread whose libav call failed.
 */
#include "host/video/AvLog.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace TAVRO::Host {
namespace {

// Enough for a few of libav's lines; more would not help a failure text.
constexpr std::size_t kMaxKept = 1024;

thread_local std::string gKept;
thread_local std::string gPartial; // a line logged in pieces, until its end comes

void Keep(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ' || line.back() == '.')) {
        line.pop_back();
    }
    if (line.empty() || gKept.size() >= kMaxKept) {
        return;
    }
    gKept += (gKept.empty() ? "" : "; ") + line;
    if (gKept.size() > kMaxKept) {
        gKept.resize(kMaxKept);
    }
}

void Log(void* context, int level, const char* format, va_list arguments) {
    // libav's levels fall as the trouble grows, so fatal and panic messages pass too.
    if (level > AV_LOG_ERROR) {
        return;
    }
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    // Only the start of a line gets the name; later pieces just extend it.
    if (gPartial.empty() && context != nullptr) {
        const AVClass* type = *static_cast<const AVClass* const*>(context);
        if (type != nullptr && type->item_name != nullptr) {
            gPartial = std::string(type->item_name(context)) + ": ";
        }
    }
    gPartial += text;
    if (!gPartial.empty() && gPartial.back() == '\n') {
        Keep(std::move(gPartial));
        gPartial.clear();
    }
}

} // namespace

void RouteAvLog() {
    static std::once_flag routed;
    std::call_once(routed, [] { av_log_set_callback(Log); });
}

std::string TakeAvMessages() {
    if (!gPartial.empty()) {
        Keep(std::move(gPartial));
        gPartial.clear();
    }
    std::string messages;
    messages.swap(gKept);
    return messages;
}

} // namespace TAVRO::Host
