/*
 * Joins the given video pieces into one file and turns the outcome into an exit code: 1 with the
 * reason reported on failure, 0 with the frame and piece counts on success.
 */
#include "host/program/Commands.h"

#include "host/program/HostConsole.h"
#include "host/video/VideoJoin.h"

#include <string>

namespace TAVRO::Host {

int JoinCommand(const HostOptions& options) {
    std::string error;
    uint64_t frames = 0;
    if (!JoinVideoPieces(options.joinPieces, options.videoPath, error, &frames)) {
        HostComplains("the video " + options.videoPath + " was not joined: " + error);
        return 1;
    }
    HostSays("video joined: " + options.videoPath + " (" + std::to_string(frames) +
             " frames from " + std::to_string(options.joinPieces.size()) + " pieces)");
    return 0;
}

} // namespace TAVRO::Host
