#include "host/program/SceneOutputs.h"

#include "host/picture/ContactSheet.h"
#include "host/picture/FrameFolder.h"
#include "host/picture/PictureRenderer.h"
#include "host/picture/PngFile.h"
#include "host/program/HostConsole.h"
#include "host/program/StoryLookup.h"

#include <TAVRO/APP/AppSystemTable.h>
#include <TAVRO/APP/ICamera.h>
#include <TAVRO/APP/IStory.h>
#include <TAVRO/APP/ITVXAppManager.h>
#include <TAVRO/PLATFORM/FileReplacement.h>
#include <TAVRO/PLATFORM/Terminal.h>

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreViewport.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace TAVRO::Host {
namespace {

// The side of a contact sheet's cell, in pixels, for the longer side of the frame (smaller
// frames are not enlarged).
constexpr unsigned kSheetCell = 200;

Ogre::ColourValue Background(const HostScene& scene) {
    return scene.viewport != nullptr ? scene.viewport->getBackgroundColour()
                                     : Ogre::ColourValue::Black;
}

bool WritePicture(const HostOptions& options, CReferenceHost& host) {
    Ogre::Image picture;
    std::string error;
    if (!RenderCameraPicture(host.Scene().camera, options.pictureWidth, options.pictureHeight,
                             Background(host.Scene()), picture, error, options.pictureSamples) ||
        !WritePngFile(picture, options.picturePath, error)) {
        HostComplains("the picture " + options.picturePath + " was not written: " + error);
        return false;
    }
    HostSays("picture written: " + options.picturePath + " (" +
             std::to_string(options.pictureWidth) + "x" + std::to_string(options.pictureHeight) +
             ")");
    return true;
}

// The first camera channel of the story that `key` names (its id or its name), or null with the
// reason in `error`.
StoryService::IDataChannel* FindCameraChannel(const std::string& key, std::string& error) {
    APP::AppSystemTable* table = APP::GetAppManager()->GetSystem();
    StoryService* store = table != nullptr ? table->pStory : nullptr;
    if (store == nullptr) {
        error = "this library has no story service";
        return nullptr;
    }
    StoryService::IDataStory* story = FindStory(*store, key, error);
    if (story == nullptr) {
        return nullptr;
    }
    StoryService::IDataChannel* channel = CameraChannelOf(story);
    if (channel == nullptr) {
        error = "the story " + key + " has no camera channel";
    }
    return channel;
}

// "frames 12 of 40, about 3 s left", rewritten in place on a terminal; silent otherwise.
class FlythroughProgress {
public:
    explicit FlythroughProgress(std::size_t total)
        : total_(total), shown_(Platform::StandardOutputIsTerminal()),
          start_(std::chrono::steady_clock::now()) {}

    void Done(std::size_t done) {
        if (!shown_) {
            return;
        }
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const double left = done > 0 ? elapsed / done * (total_ - done) : 0.0;
        constexpr int kBarWidth = 30;
        const int filled = static_cast<int>(kBarWidth * done / std::max<std::size_t>(1, total_));
        std::printf("\r  [%.*s%*s] frames %zu of %zu, about %.0f s left ", filled,
                    "##############################", kBarWidth - filled, "", done, total_, left);
        if (done == total_) {
            std::printf("\n");
        }
        std::fflush(stdout);
    }

private:
    std::size_t total_;
    bool shown_;
    std::chrono::steady_clock::time_point start_;
};

// Samples the channel at every frame time, sets the view camera through the camera service and
// renders; the camera is put back afterwards.
bool FlyAndRender(const HostOptions& options, CReferenceHost& host,
                  StoryService::ICameraPathSample& sample, std::string& error) {
    APP::System::ICamera* camera = APP::GetAppManager()->GetSystem()->pCamera;
    if (camera == nullptr) {
        error = "this library has no camera service";
        return false;
    }
    APP::System::CameraState before;
    const bool saved = camera->GetCamera(&before);
    const std::vector<double> times =
        FlythroughTimes(sample.GetDuration(), options.framesPerSecond);
    if (times.empty()) {
        error = "the story's camera path would take more than " +
                std::to_string(kMaxFlythroughFrames) + " frames at this rate";
        return false;
    }
    const unsigned longer = std::max(options.pictureWidth, options.pictureHeight);
    const unsigned cell = std::min(kSheetCell, longer);
    ContactSheet sheet(static_cast<unsigned>(times.size()),
                       std::max(1u, options.pictureWidth * cell / longer),
                       std::max(1u, options.pictureHeight * cell / longer));
    // Every name and the room for every frame are checked before the first frame, so that the
    // flythrough does not stop half way.
    const FrameFolder folder(options.framesDirectory);
    const std::uint64_t needed =
        times.size() * LargestPngBytes(options.pictureWidth, options.pictureHeight) +
        LargestPngBytes(static_cast<unsigned>(sheet.Picture().getWidth()),
                        static_cast<unsigned>(sheet.Picture().getHeight()));
    if (!folder.CheckBeforeFirstFrame(times.size(), needed, error) ||
        !folder.RemoveEarlierFrames(error)) {
        return false;
    }
    FlythroughProgress progress(times.size());
    bool good = true;
    for (std::size_t i = 0; i < times.size() && good; ++i) {
        APP::System::CameraState state;
        Ogre::Image frame;
        if (!sample.Sample(times[i], &state) || !camera->SetCamera(&state)) {
            error = "the camera could not be placed for the frame at " + std::to_string(times[i]) +
                    " s";
            good = false;
        } else if (!RenderCameraPicture(host.Scene().camera, options.pictureWidth,
                                        options.pictureHeight, Background(host.Scene()), frame,
                                        error, options.pictureSamples) ||
                   !folder.WriteFrame(i, frame, error)) {
            good = false;
        } else {
            sheet.Add(frame);
            progress.Done(i + 1);
        }
    }
    if (saved) {
        camera->SetCamera(&before);
    }
    if (good && !folder.WriteSheet(sheet.Picture(), error)) {
        good = false;
    }
    if (good) {
        HostSays("flythrough written: " + std::to_string(times.size()) + " frames and " +
                 folder.SheetPath());
    }
    return good;
}

bool WriteFlythrough(const HostOptions& options, CReferenceHost& host) {
    std::string error;
    StoryService::IDataChannel* channel = FindCameraChannel(options.flythroughStory, error);
    StoryService* store = APP::GetAppManager()->GetSystem()->pStory;
    StoryService::ICameraPathSample* sample =
        channel != nullptr ? store->CreateCameraPathSample("") : nullptr;
    bool good = false;
    if (channel != nullptr && sample == nullptr) {
        error = "the story service made no camera path sample";
    } else if (sample != nullptr && !sample->Build(channel)) {
        error = "the story's camera channel could not be sampled";
    } else if (sample != nullptr) {
        good = FlyAndRender(options, host, *sample, error);
    }
    if (sample != nullptr) {
        store->DeleteCameraPathSample(sample);
    }
    if (!good) {
        HostComplains("the flythrough was not written: " + error);
    }
    return good;
}

} // namespace

std::vector<double> FlythroughTimes(double duration, double framesPerSecond) {
    std::vector<double> times{0.0};
    if (!(duration > 0.0) || !(framesPerSecond > 0.0) || !std::isfinite(duration)) {
        return times;
    }
    const double steps = std::ceil(duration * framesPerSecond - 1e-9);
    if (steps >= double(kMaxFlythroughFrames)) {
        return {};
    }
    for (std::size_t i = 1; i < static_cast<std::size_t>(steps); ++i) {
        times.push_back(double(i) / framesPerSecond);
    }
    times.push_back(duration);
    return times;
}

bool CheckSceneOutputs(const HostOptions& options, std::string& error) {
    if (!options.picturePath.empty()) {
        const Platform::FileStatus status = Platform::CheckReplaceable(options.picturePath);
        if (!status.ok) {
            error = "--picture: " + status.problem;
            return false;
        }
    }
    if (options.hasFlythroughStory) {
        std::error_code failure;
        std::filesystem::create_directories(options.framesDirectory, failure);
        const Platform::FileStatus status = Platform::CheckReplaceable(
            FrameFolder(options.framesDirectory).FramePath(0), Platform::FinalLink::Refuse);
        if (failure || !status.ok) {
            error = "--frames: " + (failure ? "cannot make the folder " + options.framesDirectory +
                                                  " (" + failure.message() + ")"
                                            : status.problem);
            return false;
        }
    }
    return true;
}

bool WriteSceneOutputs(const HostOptions& options, CReferenceHost& host) {
    bool good = true;
    if (!options.picturePath.empty()) {
        good = WritePicture(options, host) && good;
    }
    if (options.hasFlythroughStory) {
        good = WriteFlythrough(options, host) && good;
    }
    return good;
}

} // namespace TAVRO::Host
