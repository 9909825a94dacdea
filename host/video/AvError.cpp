/*
 * Turns libav's result codes into text for messages; AvFailureText also takes the lines kept on
 * the calling thread, so they appear once.
 */
#include "host/video/AvError.h"

#include "host/video/AvLog.h"

extern "C" {
#include <libavutil/error.h>
}

namespace TAVRO::Host {

std::string AvErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

std::string AvFailureText(int code) {
    const std::string logged = TakeAvMessages();
    return AvErrorText(code) + (logged.empty() ? "" : " (" + logged + ")");
}

} // namespace TAVRO::Host
