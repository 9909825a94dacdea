/*
 * Encodes a sequence of images into a video file on a second thread and puts the file in place
 * only at the end. Open checks the settings, starts the replacement file, sets up the encoder and
 * muxer, writes the container header and then starts the thread. AddFrame converts a frame and
 * queues it; EncodeQueued takes it out, and EncodeOne and DrainPackets turn it into packets in the
 * file. Finish stops the thread, drains the encoder, writes the trailer and commits. A failure on
 * the thread is kept in State and reported by the next AddFrame or Finish.
 */
#include "host/video/VideoFile.h"

#include "host/video/AvError.h"
#include "host/video/AvLog.h"
#include "host/video/AvOutput.h"

#include <TAVRO/PLATFORM/FileReplacement.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace TAVRO::Host {
namespace {

// Another writer of the same video gets this long to finish before this one gives up.
constexpr int kLockWaitMilliseconds = 5000;
// Frames waiting for the encoder: enough to keep it busy while the next one renders, few enough
// that a slow encoder holds back the renderer instead of filling the memory.
constexpr std::size_t kQueuedFrames = 2;
// A key frame at least this often (in frames), so players can seek.
constexpr int kKeyFrameInterval = 120;

struct CodecChoice {
    const char* encoder;
    const char* container;
    int defaultQuality;
    int maxQuality;
};

// Needs a path that VideoCodecOfPath accepted: for H.264 that guarantees the four characters cut
// off here, where a shorter path would make substr throw. "Clip.MKV" gives ".mkv" and so matroska;
// the other H.264 ending gives mp4.
CodecChoice ChoiceOf(VideoCodec codec, const std::string& path) {
    if (codec == VideoCodec::VP9) {
        return {"libvpx-vp9", "webm", 31, 63};
    }
    std::string ending = path.substr(path.size() - 4);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return {"libx264", ending == ".mkv" ? "matroska" : "mp4", 23, 51};
}

// `ending` must be in lower case, since only the text's characters are lowered.
bool EndsWith(const std::string& text, const char* ending) {
    const std::size_t n = std::strlen(ending);
    if (text.size() < n) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != ending[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool VideoCodecOfPath(const std::string& path, VideoCodec& codec) {
    if (EndsWith(path, ".mp4") || EndsWith(path, ".mkv")) {
        codec = VideoCodec::H264;
        return true;
    }
    if (EndsWith(path, ".webm")) {
        codec = VideoCodec::VP9;
        return true;
    }
    return false;
}

// All that one open video owns. The mutex guards the queue, `closing` and `failure`; the libav
// objects and nextPts have no lock, because they belong to the encoding thread from its start
// until StopEncoder has joined it, and to the caller before and after. `frames` is used on the
// caller's side only.
struct VideoFileWriter::State {
    std::string path;
    VideoSettings settings;
    // Declared before `output`, which writes into its new file, so that it goes after it.
    std::unique_ptr<Platform::FileReplacement> replacement;
    std::unique_ptr<AvOutput> output;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
    int64_t nextPts = 0;
    uint64_t frames = 0;

    // Shared with the encoding thread.
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::vector<unsigned char>> queue;
    bool closing = false;
    bool busy = false;
    std::string failure; // the first encoding failure; the writer then takes no more frames
    std::thread encoder;

    // The thread goes first, since it uses what is freed below. Frames still queued are encoded
    // before it ends, even when the video is being abandoned.
    ~State() {
        StopEncoder();
        sws_freeContext(scaler);
        av_frame_free(&picture);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format != nullptr) {
            format->pb = nullptr; // owned by `output`
            avformat_free_context(format);
        }
        output.reset();
    }

    // Can be called twice: after Finish the thread is no longer joinable, so the destructor's call
    // does nothing. `closing` is set under the mutex so that the thread cannot miss it between
    // testing its condition and going to sleep.
    void StopEncoder() {
        if (encoder.joinable()) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                closing = true;
            }
            changed.notify_all();
            encoder.join();
        }
    }

    void Fail(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex);
        if (failure.empty()) {
            failure = text;
        }
    }

    // Writes the packets the encoder has ready; false after a write failure.
    bool DrainPackets() {
        // One frame may yield no packet or several. EAGAIN means the encoder wants another frame,
        // AVERROR_EOF that it is empty after the null frame Finish sends.
        for (;;) {
            const int got = avcodec_receive_packet(codec, packet);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
                return true;
            }
            if (got < 0) {
                Fail("the video encoder failed: " + AvFailureText(got));
                return false;
            }
            // The encoder counts in frame durations, the muxer in the unit it settled on when the
            // header was written. At 25 frames per second and a stream unit of 1/1000 s, pts 3
            // becomes 120.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const int written = av_interleaved_write_frame(format, packet);
            av_packet_unref(packet);
            if (written < 0) {
                Fail(output->WriteProblem(written));
                return false;
            }
        }
    }

    bool EncodeOne(const std::vector<unsigned char>& rgba) {
        // The encoder may still hold a reference to the last picture's pixels; in that case this
        // gives the frame new buffers, so that the conversion does not overwrite them.
        if (av_frame_make_writable(picture) < 0) {
            Fail("the video encoder has no memory for a frame");
            return false;
        }
        const uint8_t* source[1] = {rgba.data()};
        const int stride[1] = {int(settings.width * 4)};
        sws_scale(scaler, source, stride, 0, int(settings.height), picture->data,
                  picture->linesize);
        // Frame n gets pts n in units of one frame's duration, so the timing is even whatever the
        // pace of AddFrame.
        picture->pts = nextPts++;
        const int sent = avcodec_send_frame(codec, picture);
        if (sent < 0) {
            Fail("the video encoder refused a frame: " + AvFailureText(sent));
            return false;
        }
        return DrainPackets();
    }

    // The thread's loop. The lock is held to take a frame out and to record the outcome, but not
    // while encoding, so AddFrame can queue meanwhile. `closing` alone does not end the loop: it
    // returns once the queue is empty too, so frames handed over before Finish are still encoded.
    void EncodeQueued() {
        for (;;) {
            std::vector<unsigned char> next;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return closing || !queue.empty(); });
                if (queue.empty()) {
                    return;
                }
                next = std::move(queue.front());
                queue.pop_front();
                busy = true;
            }
            changed.notify_all();
            const bool good = EncodeOne(next);
            {
                std::lock_guard<std::mutex> lock(mutex);
                busy = false;
                if (!good) {
                    // EncodeOne has recorded the failure already, so AddFrame adds nothing more,
                    // and the thread just waits for `closing`.
                    queue.clear();
                }
            }
            changed.notify_all();
        }
    }

    // What was made before a failure stays in the members, and ~State frees it. Options and flags
    // must be set before avcodec_open2, and the stream's parameters copied after it, when the
    // encoder has filled in its extradata.
    bool OpenEncoder(const CodecChoice& choice, std::string& error) {
        const AVCodec* encoderCodec = avcodec_find_encoder_by_name(choice.encoder);
        if (encoderCodec == nullptr) {
            error = std::string("this system's libavcodec has no ") + choice.encoder + " encoder";
            return false;
        }
        if (avformat_alloc_output_context2(&format, nullptr, choice.container, nullptr) < 0 ||
            format == nullptr) {
            error = std::string("this system's libavformat cannot write ") + choice.container;
            return false;
        }
        codec = avcodec_alloc_context3(encoderCodec);
        picture = av_frame_alloc();
        packet = av_packet_alloc();
        if (codec == nullptr || picture == nullptr || packet == nullptr) {
            error = "no memory for the video encoder";
            return false;
        }
        codec->width = int(settings.width);
        codec->height = int(settings.height);
        codec->pix_fmt = AV_PIX_FMT_YUV420P;
        // The rate becomes a fraction with both parts at most 1000000: 29.97 gives 2997/100, and
        // the time base is its inverse, 100/2997 s per frame.
        codec->framerate = av_d2q(settings.framesPerSecond, 1000000);
        codec->time_base = av_inv_q(codec->framerate);
        codec->gop_size = kKeyFrameInterval;
        // Without frames that refer forward, segments made apart join by copying their packets.
        codec->max_b_frames = 0;
        codec->color_range = AVCOL_RANGE_MPEG;
        // Such containers keep the codec's headers once in the file header, so the encoder must
        // put them in extradata instead of in the key frames.
        if (format->oformat->flags & AVFMT_GLOBALHEADER) {
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        const int quality = settings.quality == VideoSettings::kDefaultQuality
                                ? choice.defaultQuality
                                : settings.quality;
        av_opt_set_int(codec->priv_data, "crf", quality, 0);
        if (std::strcmp(choice.encoder, "libx264") == 0) {
            av_opt_set(codec->priv_data, "preset", "fast", 0);
        } else {
            codec->bit_rate = 0; // constant quality
            av_opt_set(codec->priv_data, "deadline", "good", 0);
            av_opt_set_int(codec->priv_data, "cpu-used", 4, 0);
            av_opt_set_int(codec->priv_data, "row-mt", 1, 0);
        }
        const int opened = avcodec_open2(codec, encoderCodec, nullptr);
        if (opened < 0) {
            error = std::string("the ") + choice.encoder +
                    " encoder could not be opened: " + AvFailureText(opened);
            return false;
        }
        stream = avformat_new_stream(format, nullptr);
        if (stream == nullptr || avcodec_parameters_from_context(stream->codecpar, codec) < 0) {
            error = "no memory for the video stream";
            return false;
        }
        // Only a wish: avformat_write_header may choose another unit, which is why DrainPackets
        // rescales.
        stream->time_base = codec->time_base;
        stream->avg_frame_rate = codec->framerate;
        picture->format = codec->pix_fmt;
        picture->width = codec->width;
        picture->height = codec->height;
        scaler = sws_getContext(int(settings.width), int(settings.height), AV_PIX_FMT_RGBA,
                                int(settings.width), int(settings.height), AV_PIX_FMT_YUV420P,
                                SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (scaler == nullptr || av_frame_get_buffer(picture, 0) < 0) {
            error = "no memory for the video's pixel conversion";
            return false;
        }
        return true;
    }
};

// Defaulted here, where State is complete, as unique_ptr needs its destructor.
VideoFileWriter::VideoFileWriter() = default;
VideoFileWriter::~VideoFileWriter() = default;

bool VideoFileWriter::Open(const std::string& path, const VideoSettings& settings,
                           std::string& error) {
    // The encoders' statistics are not the host's to print; their errors come back as results.
    av_log_set_level(AV_LOG_ERROR);
    RouteAvLog();
    TakeAvMessages(); // what earlier work logged is not this video's
    if (state_) {
        error = "the video writer is open already";
        return false;
    }
    VideoCodec kind{};
    if (!VideoCodecOfPath(path, kind)) {
        error = "a video is written as .mp4 or .mkv (H.264) or .webm (VP9), not as " + path;
        return false;
    }
    if (settings.width == 0 || settings.height == 0 || settings.width % 2 != 0 ||
        settings.height % 2 != 0) {
        error = "a video's width and height must be even numbers of pixels (4:2:0 colour), not " +
                std::to_string(settings.width) + "x" + std::to_string(settings.height);
        return false;
    }
    if (!std::isfinite(settings.framesPerSecond) || !(settings.framesPerSecond > 0.0)) {
        error = "a video's frame rate must be a positive number";
        return false;
    }
    const CodecChoice choice = ChoiceOf(kind, path);
    if (settings.quality != VideoSettings::kDefaultQuality &&
        (settings.quality < 0 || settings.quality > choice.maxQuality)) {
        error = std::string("the quality (--crf) of ") + choice.encoder + " goes from 0 to " +
                std::to_string(choice.maxQuality);
        return false;
    }
    // From here on everything hangs on this local: an early return destroys it, and the writer
    // stays closed and can be opened again.
    auto state = std::make_unique<State>();
    state->path = path;
    state->settings = settings;
    state->replacement = std::make_unique<Platform::FileReplacement>(path);
    const Platform::FileStatus begun = state->replacement->Begin(kLockWaitMilliseconds);
    if (!begun.ok) {
        error = begun.problem;
        return false;
    }
    if (!state->OpenEncoder(choice, error)) {
        return false;
    }
    state->output = std::make_unique<AvOutput>(state->replacement->NewFile(),
                                               state->replacement->FinalTarget());
    if (!state->output->Attach(*state->format, error)) {
        return false;
    }
    const int header = avformat_write_header(state->format, nullptr);
    if (header < 0) {
        error = state->output->WriteProblem(header);
        return false;
    }
    // The thread keeps a plain pointer to State. Moving the unique_ptr into state_ leaves the
    // object where it is, so the pointer holds until the thread is joined. The thread starts last
    // because the header must be written before the first packet.
    State* shared = state.get();
    state->encoder = std::thread([shared] { shared->EncodeQueued(); });
    state_ = std::move(state);
    return true;
}

bool VideoFileWriter::AddFrame(const Ogre::Image& frame, std::string& error) {
    if (!state_) {
        error = "the video writer is not open";
        return false;
    }
    State& state = *state_;
    if (frame.getWidth() != state.settings.width || frame.getHeight() != state.settings.height ||
        frame.getDepth() != 1) {
        error = "a video frame of " + std::to_string(frame.getWidth()) + "x" +
                std::to_string(frame.getHeight()) + " pixels does not fit a video of " +
                std::to_string(state.settings.width) + "x" + std::to_string(state.settings.height);
        return false;
    }
    std::vector<unsigned char> rgba(std::size_t(state.settings.width) * state.settings.height * 4);
    Ogre::PixelBox target(state.settings.width, state.settings.height, 1, Ogre::PF_BYTE_RGBA,
                          rgba.data());
    Ogre::PixelUtil::bulkPixelConversion(frame.getPixelBox(), target);
    std::unique_lock<std::mutex> lock(state.mutex);
    // Holds the caller back while the encoder lags: two frames may wait here while a third is
    // being encoded. A failure ends the wait as well.
    state.changed.wait(
        lock, [&] { return !state.failure.empty() || state.queue.size() < kQueuedFrames; });
    if (!state.failure.empty()) {
        error = state.failure;
        return false;
    }
    state.queue.push_back(std::move(rgba));
    ++state.frames;
    lock.unlock();
    state.changed.notify_all();
    return true;
}

bool VideoFileWriter::Finish(std::string& error) {
    if (!state_) {
        error = "the video writer is not open";
        return false;
    }
    // Taken out of the member, so the writer is closed whatever happens below, and a return before
    // Commit destroys the replacement uncommitted.
    std::unique_ptr<State> state = std::move(state_);
    state->StopEncoder();
    if (!state->failure.empty()) {
        error = state->failure;
        return false;
    }
    // The null frame tells the encoder that no more follow; it then gives up the packets it still
    // holds.
    const int flushed = avcodec_send_frame(state->codec, nullptr);
    if (flushed < 0 || !state->DrainPackets()) {
        error = !state->failure.empty()
                    ? state->failure
                    : "the video encoder failed at the end: " + AvFailureText(flushed);
        return false;
    }
    // The trailer may still sit in libav's buffer, so only Flush shows whether it reached the
    // file. When just the flush fails there is no libav code, and EIO stands in.
    const int trailer = av_write_trailer(state->format);
    if (trailer < 0 || !state->output->Flush()) {
        error = state->output->WriteProblem(trailer < 0 ? trailer : AVERROR(EIO));
        return false;
    }
    const Platform::FileStatus committed = state->replacement->Commit();
    if (!committed.ok) {
        error = committed.problem;
        return false;
    }
    return true;
}

// Counts frames queued, not necessarily encoded yet, and is 0 again after Finish.
uint64_t VideoFileWriter::Frames() const {
    return state_ ? state_->frames : 0;
}

} // namespace TAVRO::Host
