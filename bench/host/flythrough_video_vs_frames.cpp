// The demo's tour flown by the built appsys-host as 200 frames of 1280x720, whole commands
// timed from start to exit:
//  - video_vs_frames: the flythrough into an MP4 (--video) against the same flythrough into
//    PNG frames alone (--frames). Both load the plug-ins and the project and render the same
//    frames; the ratio is what the encoder adds over the PNG writer.
//  - jobs4_speedup: --jobs 1 over --jobs 4 for the same frames (PNG), which only pays on a
//    machine with at least 4 cores; the cores seen are printed.
// Each side runs in alternating rounds and the median round counts; every run must end with
// status 0 and report all 200 frames before its time counts.

#include "RatioReport.h"

#include <TAVRO/PLATFORM/ChildProcess.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using TAVRO::Bench::Fail;

constexpr int kRounds = 3;
// The tour lasts 17 s: 199 steps of 1/fps after 0 give 200 frames.
constexpr const char* kFramesPerSecond = "11.705882352941176";
constexpr const char* kFrameLine = "frames 0 to 199 of 200";

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the host with `arguments`; fails the benchmark unless it ends with 0 and its output
// holds `expected`.
void RunHost(const fs::path& work, std::vector<std::string> arguments,
             const std::string& expected) {
    TAVRO::Platform::ChildProcessStart start;
    start.arguments = {TAVRO_HOST_PROGRAM, "run",      "--plugins",
                       TAVRO_DEMO_DIR,     "--config", std::string(TAVRO_DEMO_DIR) + "/config"};
    start.arguments.insert(start.arguments.end(), arguments.begin(), arguments.end());
    start.outputPath = (work / "host.log").string();
    TAVRO::Platform::ChildProcess host;
    std::string error;
    if (!host.Start(start, error)) {
        Fail(error.c_str());
    }
    const int status = host.Wait();
    const std::string log = ReadText(work / "host.log");
    if (status != 0 || log.find(expected) == std::string::npos) {
        std::fprintf(stderr, "%s\n", log.c_str());
        Fail("a flythrough run of the benchmark failed");
    }
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main() {
    const bool video = TAVRO::Bench::RatioWanted("video_vs_frames");
    const bool jobs = TAVRO::Bench::RatioWanted("jobs4_speedup");
    if (!video && !jobs) {
        return 0;
    }
    const fs::path work = fs::temp_directory_path() / "tavro-bench-flythrough";
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path project = work / "project.tvxp";
    RunHost(work, {"--save", project.string()}, "project saved");
    const std::string first = ReadText(work / "host.log");
    const std::string marker = "built story \"Tower tour\" ";
    const std::size_t at = first.find(marker);
    const std::size_t end = at == std::string::npos ? at : first.find('}', at);
    if (end == std::string::npos) {
        Fail("the demo built no tour story");
    }
    const std::string tour = first.substr(at + marker.size(), end + 1 - at - marker.size());
    const std::vector<std::string> fly = {"--load", project.string(), "--flythrough",
                                          tour,     "--size",         "1280x720",
                                          "--fps",  kFramesPerSecond};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> all = fly;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    const std::string frames = (work / "frames").string();
    const std::string movie = (work / "tour.mp4").string();
    if (video) {
        std::vector<double> toVideo, toFrames;
        for (int round = 0; round < kRounds; ++round) {
            toFrames.push_back(TAVRO::Bench::SecondsOf([&] {
                RunHost(work, with({"--frames", frames}), kFrameLine);
            }));
            toVideo.push_back(TAVRO::Bench::SecondsOf([&] {
                RunHost(work, with({"--video", movie}), kFrameLine);
            }));
        }
        TAVRO::Bench::PrintRatio("video_vs_frames", Median(toVideo) / Median(toFrames), "<=", 1.15,
                                 3, 2);
    }
    if (jobs) {
        std::vector<double> one, four;
        for (int round = 0; round < kRounds; ++round) {
            one.push_back(TAVRO::Bench::SecondsOf([&] {
                RunHost(work, with({"--frames", frames, "--jobs", "1"}), kFrameLine);
            }));
            four.push_back(TAVRO::Bench::SecondsOf([&] {
                RunHost(work, with({"--frames", frames, "--jobs", "4"}),
                        "flythrough written by 4 child hosts: 200 frames");
            }));
        }
        std::fprintf(stderr, "jobs4_speedup: this machine has %u cores%s\n",
                     std::thread::hardware_concurrency(),
                     std::thread::hardware_concurrency() < 4 ? " (fewer than the 4 it needs)" : "");
        TAVRO::Bench::PrintRatio("jobs4_speedup", Median(one) / Median(four), ">=", 2.5);
    }
    fs::remove_all(work);
    return 0;
}
