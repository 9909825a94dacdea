/*
 * Opens a file with libavformat, picks its best video stream and pushes its packets through a
 * libavcodec decoder. Each decoded frame goes to KeepRgb, which converts it and appends it to the
 * result. The scaler made for the first frame is passed back in for later ones and freed after the
 * last. A separate helper compares two such pictures byte by byte.
 */
#include "VideoProbe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdlib>

namespace TAVRO::Test {
namespace {

void KeepRgb(AVFrame& frame, SwsContext*& scaler, DecodedVideo& video) {
    // Reuses the context while size and format stay the same and replaces it when a frame differs,
    // which is why the pointer is taken by reference.
    scaler = sws_getCachedContext(scaler, frame.width, frame.height, AVPixelFormat(frame.format),
                                  frame.width, frame.height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr,
                                  nullptr, nullptr);
    std::vector<unsigned char> rgb(std::size_t(frame.width) * frame.height * 3);
    uint8_t* target[1] = {rgb.data()};
    // Rows are packed without padding: a 4x2 picture has a stride of 12 and takes 24 bytes.
    const int stride[1] = {frame.width * 3};
    sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, target, stride);
    video.frames.push_back(std::move(rgb));
}

} // namespace

DecodedVideo DecodeVideo(const std::string& path) {
    DecodedVideo video;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        // A failed open leaves no context behind, so there is nothing to close.
        return video;
    }
    const AVCodec* decoder = nullptr;
    const int index = avformat_find_stream_info(format, nullptr) >= 0
                          ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0)
                          : -1;
    AVCodecContext* codec = index >= 0 ? avcodec_alloc_context3(decoder) : nullptr;
    if (codec != nullptr &&
        avcodec_parameters_to_context(codec, format->streams[index]->codecpar) >= 0 &&
        avcodec_open2(codec, decoder, nullptr) >= 0) {
        video.codec = decoder->name;
        video.width = codec->width;
        video.height = codec->height;
        const char* name = av_get_pix_fmt_name(codec->pix_fmt);
        video.pixelFormat = name != nullptr ? name : "";
        if (format->duration != AV_NOPTS_VALUE) {
            // Duration counts in AV_TIME_BASE units, a million to the second: 2500000 becomes 2.5.
            video.seconds = double(format->duration) / AV_TIME_BASE;
        }
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        SwsContext* scaler = nullptr;
        auto drain = [&] {
            // A packet may yield no frame or several, so this reads until the decoder wants more
            // input or has ended.
            while (avcodec_receive_frame(codec, frame) >= 0) {
                KeepRgb(*frame, scaler, video);
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index) {
                avcodec_send_packet(codec, packet);
                drain();
            }
            // Packets of other streams hold a reference too, so the release stands outside the
            // stream check.
            av_packet_unref(packet);
        }
        // A null packet ends the input and makes the decoder release the frames it still holds
        // back for reordering.
        avcodec_send_packet(codec, nullptr);
        drain();
        video.read = true;
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return video;
}

double MeanDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    if (a.size() != b.size() || a.empty()) {
        // Unequal or empty pictures count as the largest difference, which also keeps the division
        // below from seeing zero.
        return 255.0;
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // For {10, 20, 30} and {13, 20, 24} the sum is 3 + 0 + 6 = 9, and the mean 3.0.
        sum += std::abs(int(a[i]) - int(b[i]));
    }
    return sum / double(a.size());
}

} // namespace TAVRO::Test
