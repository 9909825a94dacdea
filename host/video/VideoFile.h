#pragma once

#include <OGRE/OgreImage.h>

#include <cstdint>
#include <memory>
#include <string>

namespace TAVRO::Host {

// What a video's file name asks for: ".mp4" and ".mkv" hold H.264 (libx264), ".webm" VP9
// (libvpx). The ending is compared without regard to case.
enum class VideoCodec { H264, VP9 };
bool VideoCodecOfPath(const std::string& path, VideoCodec& codec);

// The quality settings a video is made with. `quality` is the encoder's constant rate factor
// (lower is sharper and larger): 0 to 51 for H.264, 0 to 63 for VP9; kDefaultQuality picks the
// codec's sensible default (23 for H.264, 31 for VP9).
struct VideoSettings {
    static constexpr int kDefaultQuality = -1;
    unsigned width = 0;
    unsigned height = 0;
    double framesPerSecond = 0.0;
    int quality = kDefaultQuality;
};

// A video file written frame by frame, whole or not at all: the frames are encoded into a new
// file with a unique name beside the target, which replaces the target only when Finish
// succeeds (a symbolic link at the target is followed, as for pictures). A writer that goes
// before Finish, or whose Finish fails, deletes its new file and leaves the target as it was.
// The pixels are converted to the players' common format (4:2:0 YUV, "yuv420p") and encoded on
// a thread of the writer's own, so the caller can render the next frame meanwhile.
class VideoFileWriter {
public:
    VideoFileWriter();
    ~VideoFileWriter();
    VideoFileWriter(const VideoFileWriter&) = delete;
    VideoFileWriter& operator=(const VideoFileWriter&) = delete;

    // Starts the video at `path`. False, with the reason in `error`, for an ending that names no
    // codec, an odd or zero side (4:2:0 needs even ones), a rate that is not a positive finite
    // number, a quality outside the codec's range, a target that cannot be replaced, or when the
    // encoder cannot be opened.
    bool Open(const std::string& path, const VideoSettings& settings, std::string& error);

    // Hands over the next frame: red, green, blue and alpha bytes (alpha is ignored), row 0 at
    // the top, of the size given to Open. The frame is copied; encoding goes on in the
    // background. False, with the reason, for a frame of another size or format, after an
    // encoding failure (a full disk, say), or when the writer is not open.
    bool AddFrame(const Ogre::Image& frame, std::string& error);

    // Encodes what is left, completes the file and puts it in place of the target. False, with
    // the reason, when any of it fails; the target is then as it was.
    bool Finish(std::string& error);

    // The frames handed over so far.
    uint64_t Frames() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace TAVRO::Host
