/*
 * Joins finished video pieces into one file by copying their packets, without encoding them again.
 * The first piece supplies the output stream's parameters and the header; each later one must pass
 * SameSetUp, because only that one set-up is written. For each piece OpenPiece finds the video
 * stream, and its packets' times are moved on by `offset`, the end of the pieces before. The
 * packets go through an AvOutput into a replacement file, which is committed only after the
 * trailer is written and flushed, so an earlier error return leaves it uncommitted.
 */
#include "host/video/VideoJoin.h"

#include "host/video/AvError.h"
#include "host/video/AvLog.h"
#include "host/video/AvOutput.h"
#include "host/video/VideoFile.h"

#include <TAVRO/PLATFORM/FileReplacement.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstring>
#include <memory>

namespace TAVRO::Host {
namespace {

constexpr int kLockWaitMilliseconds = 5000;

// libav's closing function wants the address of a pointer and clears it; here that is the
// parameter's own copy.
struct InputCloser {
    void operator()(AVFormatContext* input) const { avformat_close_input(&input); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;

struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// In JoinVideoPieces the AvOutput is declared later and so destroyed first, which leaves `pb`
// pointing to a freed context until it is cleared here.
struct OutputFree {
    void operator()(AVFormatContext* output) const {
        output->pb = nullptr; // owned by the AvOutput
        avformat_free_context(output);
    }
};

bool OpenPiece(const std::string& path, Input& input, int& streamIndex, std::string& error) {
    AVFormatContext* opened = nullptr;
    const int result = avformat_open_input(&opened, path.c_str(), nullptr, nullptr);
    if (result < 0) {
        error = "the video piece " + path + " cannot be read: " + AvFailureText(result);
        return false;
    }
    // Handed over at once, so that the returns below close the piece through InputCloser.
    input.reset(opened);
    if (avformat_find_stream_info(opened, nullptr) < 0) {
        error = "the video piece " + path + " cannot be read";
        return false;
    }
    streamIndex = av_find_best_stream(opened, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (streamIndex < 0) {
        error = "the video piece " + path + " holds no video";
        return false;
    }
    return true;
}

// The codec a video of the target's kind holds.
AVCodecID CodecIdOf(VideoCodec codec) {
    return codec == VideoCodec::VP9 ? AV_CODEC_ID_VP9 : AV_CODEC_ID_H264;
}

// The extradata holds what a decoder must know before the first packet (for H.264 in mp4 the
// parameter sets), so it is compared byte for byte: copied packets cannot be adapted to another.
// An equal size of 0 skips memcmp, as the pointers may be null then.
bool SameSetUp(const AVCodecParameters& a, const AVCodecParameters& b) {
    return a.codec_id == b.codec_id && a.width == b.width && a.height == b.height &&
           a.format == b.format && a.extradata_size == b.extradata_size &&
           (a.extradata_size == 0 ||
            std::memcmp(a.extradata, b.extradata, std::size_t(a.extradata_size)) == 0);
}

const char* ContainerOf(const std::string& target) {
    VideoCodec codec{};
    VideoCodecOfPath(target, codec);
    if (codec == VideoCodec::VP9) {
        return "webm";
    }
    return target.size() >= 4 && (target.compare(target.size() - 4, 4, ".mkv") == 0 ||
                                  target.compare(target.size() - 4, 4, ".MKV") == 0)
               ? "matroska"
               : "mp4";
}

} // namespace

bool JoinVideoPieces(const std::vector<std::string>& pieces, const std::string& target,
                     std::string& error, uint64_t* frames) {
    VideoCodec codec{};
    if (!VideoCodecOfPath(target, codec)) {
        error = "a video is written as .mp4 or .mkv (H.264) or .webm (VP9), not as " + target;
        return false;
    }
    if (pieces.empty()) {
        error = "there are no video pieces to join";
        return false;
    }
    RouteAvLog();
    TakeAvMessages(); // what earlier work logged is not this join's
    Platform::FileReplacement replacement(target);
    const Platform::FileStatus begun = replacement.Begin(kLockWaitMilliseconds);
    if (!begun.ok) {
        error = begun.problem;
        return false;
    }
    AVFormatContext* made = nullptr;
    if (avformat_alloc_output_context2(&made, nullptr, ContainerOf(target), nullptr) < 0 ||
        made == nullptr) {
        error = "this system's libavformat cannot write " + target;
        return false;
    }
    std::unique_ptr<AVFormatContext, OutputFree> output(made);
    AvOutput sink(replacement.NewFile(), replacement.FinalTarget());
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (packet == nullptr || !sink.Attach(*output, error)) {
        error = error.empty() ? "no memory for joining the video" : error;
        return false;
    }
    AVStream* stream = nullptr;
    int64_t offset = 0; // where the next piece starts, in the output stream's time base
    uint64_t joined = 0;
    for (const std::string& path : pieces) {
        Input input;
        int index = -1;
        if (!OpenPiece(path, input, index, error)) {
            return false;
        }
        AVStream* source = input->streams[index];
        if (source->codecpar->codec_id != CodecIdOf(codec)) {
            // The container would refuse it only once the joined file is begun.
            error = "the video piece " + path + " holds ";
            error += avcodec_get_name(source->codecpar->codec_id);
            error += " video, but " + target;
            error += codec == VideoCodec::VP9 ? " holds VP9 (.webm)" : " holds H.264 (.mp4, .mkv)";
            error += ": join pieces into a video of their own kind";
            return false;
        }
        if (stream == nullptr) {
            stream = avformat_new_stream(output.get(), nullptr);
            if (stream == nullptr ||
                avcodec_parameters_copy(stream->codecpar, source->codecpar) < 0) {
                error = "no memory for joining the video";
                return false;
            }
            // The tag belongs to the piece's container; 0 lets the muxer pick its own.
            stream->codecpar->codec_tag = 0;
            stream->time_base = source->time_base;
            stream->avg_frame_rate = source->avg_frame_rate;
            // Writing the header may change stream->time_base, so times are converted only after
            // it.
            const int header = avformat_write_header(output.get(), nullptr);
            if (header < 0) {
                error = sink.WriteProblem(header);
                return false;
            }
        } else if (!SameSetUp(*stream->codecpar, *source->codecpar)) {
            error = "the video piece " + path +
                    " was made with other settings than the first (codec, size or set-up)";
            return false;
        }
        int64_t end = offset;
        for (;;) {
            const int read = av_read_frame(input.get(), packet.get());
            if (read == AVERROR_EOF) {
                break;
            }
            if (read < 0) {
                error = "the video piece " + path + " cannot be read: " + AvFailureText(read);
                return false;
            }
            // Packets of other streams, such as sound, are dropped.
            if (packet->stream_index != index) {
                av_packet_unref(packet.get());
                continue;
            }
            // Rescaled before shifting, because `offset` is in the output's unit.
            av_packet_rescale_ts(packet.get(), source->time_base, stream->time_base);
            if (packet->pts != AV_NOPTS_VALUE) {
                packet->pts += offset;
            }
            if (packet->dts != AV_NOPTS_VALUE) {
                packet->dts += offset;
            }
            // Where this packet stops showing. With a unit of 1/1000 s, a piece with pts 0, 40 and
            // 80 and durations of 40 ends at 120, so the next piece's pts 0 becomes 120. Taking
            // the maximum keeps the end right when packets do not come in display order; a packet
            // with neither time gives a hugely negative value, which changes nothing.
            const int64_t last = (packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts) +
                                 std::max<int64_t>(packet->duration, 0);
            end = std::max(end, last);
            packet->stream_index = stream->index;
            // The byte position was that in the piece and means nothing in the new file.
            packet->pos = -1;
            // Counts copied packets, taking each as one frame.
            ++joined;
            const int written = av_interleaved_write_frame(output.get(), packet.get());
            av_packet_unref(packet.get());
            if (written < 0) {
                error = sink.WriteProblem(written);
                return false;
            }
        }
        offset = end;
    }
    const int trailer = av_write_trailer(output.get());
    if (trailer < 0 || !sink.Flush()) {
        // A flush that fails alone has no libav code, so EIO stands in.
        error = sink.WriteProblem(trailer < 0 ? trailer : AVERROR(EIO));
        return false;
    }
    const Platform::FileStatus committed = replacement.Commit();
    if (!committed.ok) {
        error = committed.problem;
        return false;
    }
    // Set only after the commit has succeeded, so a failed join leaves the caller's count alone.
    if (frames != nullptr) {
        *frames = joined;
    }
    return true;
}

} // namespace TAVRO::Host
