#pragma once

#include <string>
#include <vector>

namespace TAVRO::Test {

// What a video file holds, decoded by libavformat/libavcodec as a player would: its codec,
// size, pixel format, duration and every frame as red, green, blue bytes.
struct DecodedVideo {
    bool read = false;
    std::string codec;
    std::string pixelFormat;
    int width = 0;
    int height = 0;
    double seconds = 0.0;
    std::vector<std::vector<unsigned char>> frames;
};
DecodedVideo DecodeVideo(const std::string& path);

// The mean difference per channel, 0 to 255, of two pictures of the same size.
double MeanDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b);

} // namespace TAVRO::Test
