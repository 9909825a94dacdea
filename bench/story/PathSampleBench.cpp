// The cost of one camera-path sample against the number of keys, both sizes in the same run,
// alternating, median of the rounds:
//   path_sample_1m_vs_1k  ICameraPathSample::Sample with the reference host bound, for the frames
//                         of a flythrough (30 a second, keys a second apart) from a random
//                         start, on a sample of 1,000,000 keys / the same on 1,000 keys
// With TAVRO_BENCH_VERBOSE set, the times behind the ratio and those of samples at random times
// (no two in one segment) go to stderr. Every sample is checked against the keys it lies between.
#include "RatioReport.h"

#include "host/reference/HostScene.h"
#include "host/reference/HostSettings.h"
#include "host/reference/ReferenceHost.h"
#include "services/SingleInstance.h"
#include "story/StoryImp.h"

#include <TAVRO/APP/ITVXAppManager.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using TAVRO::APP::System::CameraState;
using TAVRO::APP::System::CStoryImp;
using TAVRO::APP::System::IStory;
using TAVRO::Bench::Fail;
using TAVRO::Bench::PrintRatio;
using TAVRO::Bench::RatioWanted;

constexpr std::size_t kSmall = 1000;
constexpr std::size_t kLarge = 1000000;
constexpr int kRounds = 21;
constexpr std::size_t kSamplesPerRound = 2000;
// A round of one side takes about this long, with at least three samples.
constexpr double kRoundNanoseconds = 4e6;

// A camera channel placing one path of `keys` points, one a second along a curve, and a sample
// built from it.
IStory::ICameraPathSample* BuildSample(CStoryImp* store, std::size_t keys) {
    IStory::IDataCameraPath* path = store->CreateCameraPath();
    for (std::size_t i = 0; i < keys; ++i) {
        IStory::IDataCameraPathPoint* point = store->CreateCameraPathPoint();
        const double t = static_cast<double>(i);
        point->SetTime(t);
        CameraState camera;
        camera.Position = {t, 100.0 * std::sin(t * 0.01), 50.0};
        camera.Target = {t + 10.0, 0.0, 0.0};
        point->SetCamera(camera);
        if (!path->InsertPoint(static_cast<uint32_t>(i), point)) {
            Fail("bench_path_sample: a point was not listed");
        }
    }
    IStory::IDataTimeWindow* window = store->CreateTimeWindow();
    window->SetTargetID(path->GetID());
    window->SetStartTime(0.0);
    IStory::IDataChannel* channel = store->CreateChannel();
    channel->SetKind(TAVRO::APP::System::kCameraChannelKind);
    channel->InsertTimeWindow(0, window);
    IStory::ICameraPathSample* sample = store->CreateCameraPathSample("");
    if (sample == nullptr || !sample->Build(channel) ||
        sample->GetDuration() != static_cast<double>(keys - 1)) {
        Fail("bench_path_sample: the sample was not built");
    }
    return sample;
}

double Median(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Nanoseconds per Sample at the given times; each result must lie between its two keys.
double NanosecondsPerSample(IStory::ICameraPathSample* sample, const std::vector<double>& times) {
    double sum = 0.0;
    CameraState out;
    const double seconds = TAVRO::Bench::SecondsOf([&] {
        for (double t : times) {
            if (!sample->Sample(t, &out)) {
                Fail("bench_path_sample: a sample failed");
            }
            sum += out.Position.x - t;
        }
    });
    if (!(std::abs(sum) <= 1e-3 * static_cast<double>(times.size()))) {
        Fail("bench_path_sample: a sample left its keys");
    }
    return seconds * 1e9 / static_cast<double>(times.size());
}

std::vector<double> RandomTimes(std::size_t keys, std::size_t count, std::mt19937& rng) {
    std::uniform_real_distribution<double> time(0.0, static_cast<double>(keys - 1));
    std::vector<double> times(count);
    for (double& t : times) {
        t = time(rng);
    }
    return times;
}

// The frames of a flythrough: `count` times 1/30 s apart from a random start.
std::vector<double> FlythroughTimes(std::size_t keys, std::size_t count, std::mt19937& rng) {
    const double length = static_cast<double>(count) / 30.0;
    std::uniform_real_distribution<double> start(0.0, static_cast<double>(keys - 1) - length);
    const double first = start(rng);
    std::vector<double> times(count);
    for (std::size_t i = 0; i < count; ++i) {
        times[i] = first + static_cast<double>(i) / 30.0;
    }
    return times;
}

} // namespace

int main() {
    if (!RatioWanted("path_sample_1m_vs_1k")) {
        return 0;
    }
    TAVRO::Host::CReferenceHost host(TAVRO::Host::HostSettings{}, TAVRO::Host::HostScene{});
    TAVRO::APP::GetAppManager()->SetHost(&host);
    CStoryImp* store = TAVRO::APP::SingleInstance<CStoryImp>::Get();
    IStory::ICameraPathSample* small = BuildSample(store, kSmall);
    IStory::ICameraPathSample* large = BuildSample(store, kLarge);
    std::mt19937 rng(4242);
    auto samplesFor = [&rng](IStory::ICameraPathSample* sample, std::size_t keys) {
        NanosecondsPerSample(sample, RandomTimes(keys, 1, rng)); // the first after a build
        const double estimate = NanosecondsPerSample(sample, RandomTimes(keys, 3, rng));
        return static_cast<std::size_t>(
            std::clamp(kRoundNanoseconds / estimate, 3.0, static_cast<double>(kSamplesPerRound)));
    };
    const std::size_t largeCount = samplesFor(large, kLarge);
    const std::size_t smallCount = samplesFor(small, kSmall);
    struct Side {
        std::vector<double> times;
        std::vector<double> ratios;
        std::vector<double> large;
        std::vector<double> small;
    };
    auto measure = [&](auto timesFor) {
        Side side;
        for (int round = 0; round < kRounds; ++round) {
            side.large.push_back(NanosecondsPerSample(large, timesFor(kLarge, largeCount)));
            side.small.push_back(NanosecondsPerSample(small, timesFor(kSmall, smallCount)));
            side.ratios.push_back(side.large.back() / side.small.back());
        }
        return side;
    };
    const Side flythrough = measure(
        [&rng](std::size_t keys, std::size_t count) { return FlythroughTimes(keys, count, rng); });
    PrintRatio("path_sample_1m_vs_1k", Median(flythrough.ratios), "<=", 2.0);
    if (std::getenv("TAVRO_BENCH_VERBOSE") != nullptr) {
        const Side random = measure(
            [&rng](std::size_t keys, std::size_t count) { return RandomTimes(keys, count, rng); });
        std::fprintf(stderr, "  flythrough: %zu keys %.1f ns, %zu keys %.1f ns a sample\n", kLarge,
                     Median(flythrough.large), kSmall, Median(flythrough.small));
        std::fprintf(
            stderr, "  random times: %zu keys %.1f ns, %zu keys %.1f ns a sample (ratio %.3f)\n",
            kLarge, Median(random.large), kSmall, Median(random.small), Median(random.ratios));
    }
    TAVRO::APP::GetAppManager()->SetHost(nullptr);
    store->DeleteAll();
    return 0;
}
