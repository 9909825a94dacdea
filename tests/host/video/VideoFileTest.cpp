// Videos written frame by frame and joined from pieces, read back through libav as a player
// reads them.

#include "VideoProbe.h"

#include "host/video/AvLog.h"
#include "host/video/VideoFile.h"
#include "host/video/VideoJoin.h"
#include "support/FileSizeLimit.h"
#include "support/ScratchDirectory.h"
#include "support/WholeFile.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace TAVRO::Test {
namespace {

using Host::VideoFileWriter;
using Host::VideoSettings;

constexpr unsigned kWidth = 96;
constexpr unsigned kHeight = 64;

// Frame `n` of a test sequence: a colour ramp that moves with n, so that frames differ.
std::vector<unsigned char> RampRgb(unsigned n, unsigned width = kWidth, unsigned height = kHeight) {
    std::vector<unsigned char> rgb(std::size_t(width) * height * 3);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            unsigned char* pixel = &rgb[(std::size_t(y) * width + x) * 3];
            pixel[0] = static_cast<unsigned char>((x * 255 / width + n * 8) % 256);
            pixel[1] = static_cast<unsigned char>(y * 255 / height);
            pixel[2] = static_cast<unsigned char>((n * 40) % 256);
        }
    }
    return rgb;
}

Ogre::Image ImageOf(const std::vector<unsigned char>& rgb, unsigned width, unsigned height) {
    Ogre::Image image(Ogre::PF_BYTE_RGBA, width, height);
    unsigned char* rgba = image.getData();
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
        rgba[i * 4 + 0] = rgb[i * 3 + 0];
        rgba[i * 4 + 1] = rgb[i * 3 + 1];
        rgba[i * 4 + 2] = rgb[i * 3 + 2];
        rgba[i * 4 + 3] = 255;
    }
    return image;
}

bool WriteRamp(const std::string& path, unsigned first, unsigned count, std::string& error,
               VideoSettings settings = {kWidth, kHeight, 25.0, VideoSettings::kDefaultQuality}) {
    VideoFileWriter writer;
    if (!writer.Open(path, settings, error)) {
        return false;
    }
    for (unsigned n = first; n < first + count; ++n) {
        if (!writer.AddFrame(ImageOf(RampRgb(n, settings.width, settings.height), settings.width,
                                     settings.height),
                             error)) {
            return false;
        }
    }
    return writer.Finish(error);
}

std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Each container holds its codec in 4:2:0 colour with every frame, the right size and
// duration, and frames that look like what went in.
TEST(VideoFile, EachContainerPlaysBackEveryFrameAtItsRate) {
    const struct {
        const char* name;
        const char* codec;
    } cases[] = {{"ramp.mp4", "h264"}, {"ramp.mkv", "h264"}, {"ramp.webm", "vp9"}};
    ScratchDirectory scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch.File(c.name);
        std::string error;
        ASSERT_TRUE(WriteRamp(path, 0, 20, error)) << error;
        const DecodedVideo video = DecodeVideo(path);
        ASSERT_TRUE(video.read);
        EXPECT_EQ(video.codec.substr(0, 4), std::string(c.codec).substr(0, 4));
        EXPECT_EQ(video.pixelFormat, "yuv420p");
        EXPECT_EQ(video.width, int(kWidth));
        EXPECT_EQ(video.height, int(kHeight));
        ASSERT_EQ(video.frames.size(), 20u);
        EXPECT_NEAR(video.seconds, 20 / 25.0, 0.05);
        EXPECT_LT(MeanDifference(video.frames.front(), RampRgb(0)), 6.0);
        EXPECT_LT(MeanDifference(video.frames.back(), RampRgb(19)), 6.0);
        EXPECT_GT(MeanDifference(video.frames.front(), video.frames.back()), 20.0);
    }
}

// What cannot make a playable video is refused at Open, before any frame, and leaves no file.
TEST(VideoFile, RefusesWhatCannotMakeAPlayableVideo) {
    const struct {
        const char* name;
        VideoSettings settings;
        const char* reason;
    } cases[] = {
        {"odd.mp4", {95, 64, 25.0, -1}, "even"},
        {"zero.mp4", {0, 64, 25.0, -1}, "even"},
        {"rate.mp4", {96, 64, 0.0, -1}, "frame rate"},
        {"rate-nan.mp4", {96, 64, std::nan(""), -1}, "frame rate"},
        {"quality.mp4", {96, 64, 25.0, 52}, "0 to 51"},
        {"quality.webm", {96, 64, 25.0, 64}, "0 to 63"},
        {"picture.png", {96, 64, 25.0, -1}, ".mp4"},
    };
    ScratchDirectory scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VideoFileWriter writer;
        std::string error;
        EXPECT_FALSE(writer.Open(scratch.File(c.name), c.settings, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_TRUE(FolderNames(scratch.Path()).empty());
}

// A frame of another size is refused and the video goes on; a target that cannot be made
// fails at Open.
TEST(VideoFile, RefusesAFrameOfAnotherSizeAndATargetThatCannotBeMade) {
    ScratchDirectory scratch;
    VideoFileWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(scratch.File("v.mp4"), {kWidth, kHeight, 25.0, -1}, error)) << error;
    EXPECT_FALSE(writer.AddFrame(ImageOf(RampRgb(0, 64, 64), 64, 64), error));
    EXPECT_NE(error.find("does not fit"), std::string::npos) << error;
    EXPECT_TRUE(writer.AddFrame(ImageOf(RampRgb(0), kWidth, kHeight), error)) << error;
    EXPECT_TRUE(writer.Finish(error)) << error;
    EXPECT_EQ(DecodeVideo(scratch.File("v.mp4")).frames.size(), 1u);

    WriteWholeFile(scratch.File("plain"), {'x'});
    VideoFileWriter under;
    EXPECT_FALSE(under.Open(scratch.File("plain") + "/v.mp4", {kWidth, kHeight, 25.0, -1}, error));
    EXPECT_FALSE(error.empty());
}

// A disk that fills up while the video is written fails the video with the system's reason and
// leaves the old file as it was, with no new file beside it.
TEST(VideoFile, AFullDiskLeavesTheOldVideoAndNoPartialFile) {
    ScratchDirectory scratch;
    const std::string path = scratch.File("v.mp4");
    const std::vector<unsigned char> old = {'o', 'l', 'd'};
    WriteWholeFile(path, old);
    constexpr unsigned kSide = 256;
    std::mt19937 noise(7);
    std::string error;
    bool written = true;
    {
        FileSizeLimit limit(64 * 1024);
        VideoFileWriter writer;
        ASSERT_TRUE(writer.Open(path, {kSide, kSide, 25.0, 0}, error)) << error;
        for (int n = 0; n < 40 && written; ++n) {
            std::vector<unsigned char> rgb(kSide * kSide * 3);
            for (unsigned char& byte : rgb) {
                byte = static_cast<unsigned char>(noise());
            }
            written = writer.AddFrame(ImageOf(rgb, kSide, kSide), error);
        }
        written = written && writer.Finish(error);
    }
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("file too large"), std::string::npos) << error;
    EXPECT_EQ(ReadWholeFile(path), old);
    EXPECT_EQ(FolderNames(scratch.Path()), std::vector<std::string>{"v.mp4"});
}

// Pieces made apart join into one video of all their frames, in order, whose frames are the
// pieces' own; pieces made with other settings are refused and nothing is written.
TEST(VideoJoin, PiecesJoinIntoOneVideoOfAllTheirFramesInOrder) {
    for (const char* ending : {".mp4", ".webm"}) {
        SCOPED_TRACE(ending);
        ScratchDirectory scratch;
        std::string error;
        std::vector<std::string> pieces;
        const unsigned counts[] = {7, 1, 12};
        unsigned first = 0;
        for (unsigned k = 0; k < 3; ++k) {
            pieces.push_back(scratch.File("piece-" + std::to_string(k) + ending));
            ASSERT_TRUE(WriteRamp(pieces.back(), first, counts[k], error)) << error;
            first += counts[k];
        }
        const std::string joined = scratch.File(std::string("joined") + ending);
        uint64_t frames = 0;
        ASSERT_TRUE(Host::JoinVideoPieces(pieces, joined, error, &frames)) << error;
        EXPECT_EQ(frames, 20u);
        const DecodedVideo video = DecodeVideo(joined);
        ASSERT_EQ(video.frames.size(), 20u);
        EXPECT_NEAR(video.seconds, 20 / 25.0, 0.05);
        const DecodedVideo middle = DecodeVideo(pieces[1]);
        ASSERT_EQ(middle.frames.size(), 1u);
        EXPECT_EQ(video.frames[7], middle.frames[0]);
        EXPECT_LT(MeanDifference(video.frames[19], RampRgb(19)), 6.0);

        const std::string other = scratch.File(std::string("other") + ending);
        ASSERT_TRUE(WriteRamp(other, 0, 3, error, {64, 64, 25.0, -1})) << error;
        const std::string refused = scratch.File(std::string("refused") + ending);
        EXPECT_FALSE(Host::JoinVideoPieces({pieces[0], other}, refused, error));
        EXPECT_NE(error.find("other settings"), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(refused));
        EXPECT_FALSE(
            Host::JoinVideoPieces({pieces[0], scratch.File("missing.mp4")}, refused, error));
        EXPECT_FALSE(std::filesystem::exists(refused));
    }
}

// A piece of the other codec is refused before the joined file is begun, in the host's words
// alone: libav prints nothing of its own.
TEST(VideoJoin, PiecesOfAnotherCodecAreRefusedInTheHostsWordsAlone) {
    ScratchDirectory scratch;
    std::string error;
    const std::string h264 = scratch.File("piece.mp4");
    const std::string vp9 = scratch.File("piece.webm");
    ASSERT_TRUE(WriteRamp(h264, 0, 3, error)) << error;
    ASSERT_TRUE(WriteRamp(vp9, 0, 3, error)) << error;
    const struct {
        std::string piece;
        const char* target;
        const char* says;
    } cases[] = {
        {h264, "joined.webm", "holds h264 video, but"},
        {vp9, "joined.mp4", "holds vp9 video, but"},
        {vp9, "joined.mkv", "holds vp9 video, but"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string joined = scratch.File(c.target);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Host::JoinVideoPieces({c.piece, c.piece}, joined, error));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(joined));
    }
}

// What libav logs goes into the failure text of the thread that made the call, never to stderr.
TEST(VideoJoin, LibavsOwnErrorsGoIntoTheFailureTextNotToTheTerminal) {
    ScratchDirectory scratch;
    std::string error;
    const std::string piece = scratch.File("piece.mp4");
    ASSERT_TRUE(WriteRamp(piece, 0, 2, error)) << error;
    // A piece whose header promises more than its file holds.
    std::vector<unsigned char> bytes = ReadWholeFile(piece);
    bytes.resize(bytes.size() / 2);
    const std::string cut = scratch.File("cut.mp4");
    WriteWholeFile(cut, bytes);
    testing::internal::CaptureStderr();
    av_log(nullptr, AV_LOG_ERROR, "a line of libav's own\n");
    const std::string kept = Host::TakeAvMessages();
    const bool joined = Host::JoinVideoPieces({cut}, scratch.File("joined.mp4"), error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(kept, "a line of libav's own");
    EXPECT_EQ(Host::TakeAvMessages(), "") << "taken once";
    if (!joined) {
        EXPECT_NE(error.find("cut.mp4"), std::string::npos) << error;
    }
}

} // namespace
} // namespace TAVRO::Test
