/*
 * Writes what a run shows of its scene: a single picture, and a story's camera path flown as
 * numbered frames, a video and a contact sheet. CheckSceneOutputs comes before the host is
 * started, WriteSceneOutputs once the plug-ins have done their work. A flythrough finds the
 * story's camera channel, turns its duration into a list of times, chooses the span of frames for
 * this run, and for each one places the camera, renders, and passes the image to FrameOutputs.
 * Failures travel up as false with a reason in `error`, and the top-level writers print it.
 */
#include "host/program/SceneOutputs.h"

#include "host/picture/ContactSheet.h"
#include "host/picture/FrameFolder.h"
#include "host/picture/PictureRenderer.h"
#include "host/picture/PngFile.h"
#include "host/program/CameraChannel.h"
#include "host/program/ChildHosts.h"
#include "host/program/FlythroughProgress.h"
#include "host/program/HostConsole.h"
#include "host/program/StoryLookup.h"
#include "host/video/VideoFile.h"

#include <TAVRO/APP/AppSystemTable.h>
#include <TAVRO/APP/ICamera.h>
#include <TAVRO/APP/IStory.h>
#include <TAVRO/APP/ITVXAppManager.h>
#include <TAVRO/PLATFORM/FileReplacement.h>
#include <TAVRO/PLATFORM/Terminal.h>

#include <OgreCamera.h>
#include <OgreViewport.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace TAVRO::Host {
namespace {

namespace Story = APP::System;
using StoryService = APP::System::IStory;

// Pictures and flythrough frames both take their background from here, so they match the viewport;
// a scene without one gets black.
Ogre::ColourValue Background(const HostScene& scene) {
    return scene.viewport != nullptr ? scene.viewport->getBackgroundColour()
                                     : Ogre::ColourValue::Black;
}

bool WritePicture(const HostOptions& options, CReferenceHost& host) {
    Ogre::Image picture;
    std::string error;
    // The file is touched only after the rendering succeeded, so a failed render leaves an earlier
    // picture alone. Both steps put their reason into the same `error`.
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
        error = NoCameraChannelReason(key);
    }
    return channel;
}

// Samples the channel at the frame's time and sets the view camera through the camera service.
bool PlaceCamera(APP::System::ICamera& camera, StoryService::ICameraPathSample& sample, double time,
                 std::string& error) {
    APP::System::CameraState state;
    // The order matters: Sample fills the state that SetCamera then takes. A failed sample
    // therefore never moves the camera.
    if (!sample.Sample(time, &state) || !camera.SetCamera(&state)) {
        error = "the camera could not be placed for the frame at " + std::to_string(time) + " s";
        return false;
    }
    return true;
}

// Whether the video's folder has room for `frames` frames at a bit a pixel, more than H.264 or VP9
// take at their default qualities, so that a long video is refused before it starts instead of
// failing near its end. A file system that cannot tell its free space is given the benefit.
bool VideoFitsItsFolder(const HostOptions& options, std::size_t frames, std::string& error) {
    // Made absolute first, because a bare name such as "out.mp4" has an empty parent path and no
    // folder could be asked for its space.
    const std::string folder = std::filesystem::absolute(options.videoPath).parent_path().string();
    // Widening `frames` first keeps the whole product in 64 bits. For example, 300 frames of
    // 1920x1080 are 622,080,000 bits, so 77,760,000 bytes, shown as 74 MiB.
    const std::uint64_t needed =
        std::uint64_t(frames) * options.pictureWidth * options.pictureHeight / 8;
    std::uint64_t free = 0;
    if (FreeSpaceOf(folder, free) && free < needed) {
        error = "--video: " + folder + " has " + std::to_string(free >> 20) +
                " MiB free, and a video of " + std::to_string(frames) + " frames of " +
                std::to_string(options.pictureWidth) + "x" + std::to_string(options.pictureHeight) +
                " may need up to " + std::to_string(needed >> 20) + " MiB";
        return false;
    }
    return true;
}

// Where the frames of one run go: the frames folder, the video, the contact sheet (whole
// flythroughs only), each when asked for.
class FrameOutputs {
public:
    // Only a reference to the options is kept, so they must outlive this object. `total` counts
    // the frames of the whole flythrough, `span` those of this run.
    FrameOutputs(const HostOptions& options, std::size_t total, FrameSpan span)
        : options_(options), folder_(options.framesDirectory), span_(span),
          whole_(span.first == 0 && span.end == total) {
        // A sheet is kept in two cases: a whole flythrough into a frames folder, which ends as one
        // sheet picture, or a run told to leave its cells in a folder, which may cover just a
        // part. A part without such a folder makes none, as it could fill only some of the cells.
        if ((whole_ && !options.framesDirectory.empty()) || !options.sheetCellsDirectory.empty()) {
            sheet_ = std::make_unique<ContactSheet>(FlythroughSheet(options, total));
        }
    }

    // Every name and the room for every frame are checked before the first frame, so that the
    // flythrough does not stop half way; a whole flythrough first removes the earlier frames.
    bool Open(std::string& error) {
        if (!options_.framesDirectory.empty()) {
            // The estimate takes the largest possible PNG for each frame of the span, and below
            // for the sheet, so it errs towards refusing.
            std::uint64_t needed = (span_.end - span_.first) *
                                   LargestPngBytes(options_.pictureWidth, options_.pictureHeight);
            if (sheet_) {
                needed += LargestPngBytes(static_cast<unsigned>(sheet_->Picture().getWidth()),
                                          static_cast<unsigned>(sheet_->Picture().getHeight()));
            }
            // Earlier frames are removed only after the check has passed, so a refused run deletes
            // nothing. A run for part of the flythrough leaves them, since they may be the frames
            // of its other parts.
            if (!folder_.CheckBeforeFirstFrame(span_.end, needed, error) ||
                (whole_ && !folder_.RemoveEarlierFrames(error))) {
                return false;
            }
        }
        // The space is checked before the writer opens the video file. Without a video path there
        // is nothing more to open and the answer is true.
        return options_.videoPath.empty() ||
               (VideoFitsItsFolder(options_, span_.end - span_.first, error) &&
                video_.Open(options_.videoPath,
                            {options_.pictureWidth, options_.pictureHeight,
                             options_.framesPerSecond, options_.videoQuality},
                            error));
    }

    bool Add(std::size_t index, const Ogre::Image& frame, std::string& error) {
        if (!options_.framesDirectory.empty() && !folder_.WriteFrame(index, frame, error)) {
            return false;
        }
        if (!options_.videoPath.empty() && !video_.AddFrame(frame, error)) {
            return false;
        }
        unsigned cell = 0;
        // Not every frame need have a place on the sheet; CellOfFrame says whether this one does
        // and which. The cell is noted so that Finish writes just the cells this run filled.
        if (sheet_ && sheet_->CellOfFrame(static_cast<unsigned>(index), cell)) {
            sheet_->Place(cell, frame);
            cells_.push_back(cell);
        }
        return true;
    }

    // Completes the video and writes the contact sheet; what was written, for the summary.
    bool Finish(std::string& written, std::string& error) {
        if (!options_.videoPath.empty()) {
            if (!video_.Finish(error)) {
                return false;
            }
            written += ", the video " + options_.videoPath;
        }
        // With a cells folder each filled cell becomes a file of its own and no sheet picture is
        // written, even if a frames folder was given too.
        if (!options_.sheetCellsDirectory.empty()) {
            for (const unsigned cell : cells_) {
                if (!WritePngFile(sheet_->Cell(cell),
                                  SheetCellPath(options_.sheetCellsDirectory, cell), error)) {
                    return false;
                }
            }
        } else if (sheet_) {
            if (!folder_.WriteSheet(sheet_->Picture(), error)) {
                return false;
            }
            written += ", " + folder_.SheetPath();
        }
        return true;
    }

private:
    const HostOptions& options_;
    FrameFolder folder_;
    FrameSpan span_;
    bool whole_;
    VideoFileWriter video_;
    // Null when this run makes no contact sheet; Open, Add and Finish go by that.
    std::unique_ptr<ContactSheet> sheet_;
    std::vector<unsigned> cells_; // the sheet's cells this run filled
};

// Renders frames `span` of the flythrough into the outputs asked for; the camera is put back
// afterwards.
bool FlyAndRender(const HostOptions& options, CReferenceHost& host,
                  StoryService::ICameraPathSample& sample, std::string& error) {
    APP::System::ICamera* camera = APP::GetAppManager()->GetSystem()->pCamera;
    if (camera == nullptr) {
        error = "this library has no camera service";
        return false;
    }
    const std::vector<double> times =
        FlythroughTimes(sample.GetDuration(), options.framesPerSecond);
    // FlythroughTimes gives at least one time for any path it accepts, so an empty list can only
    // mean too many frames.
    if (times.empty()) {
        error = "the story's camera path would take more than " +
                std::to_string(kMaxFlythroughFrames) + " frames at this rate";
        return false;
    }
    // The children render and this process does not, so it leaves before it chooses a span or
    // opens an output. The frame limit has been checked by then.
    if (options.jobs > 1) {
        return RenderInChildHosts(options, times.size(), error);
    }
    FrameSpan span;
    if (!ChooseFrames(options, times.size(), span, error)) {
        return false;
    }
    // Happens when there are more parts than frames: part 1 of 3 of a 2-frame flythrough runs from
    // 2*0/3 = 0 to 2*1/3 = 0. It counts as success, and leaving here keeps the outputs unopened
    // and the summary's `span.end - 1` valid.
    if (span.first == span.end) {
        HostSays("this part of the flythrough's " + std::to_string(times.size()) +
                 " frames is empty: nothing to render");
        return true;
    }
    FrameOutputs outputs(options, times.size(), span);
    if (!outputs.Open(error)) {
        return false;
    }
    APP::System::CameraState before;
    // If the camera cannot be read, the flight still goes ahead, but there is then no state to put
    // back.
    const bool saved = camera->GetCamera(&before);
    FlythroughProgress progress(span.end - span.first);
    bool good = true;
    // The first failure ends the loop, and the chained calls keep a frame from being rendered with
    // a misplaced camera or stored after a failed render. `i` is the frame's number in the whole
    // flythrough, so a part's files carry the numbers they would have in a full run.
    for (std::size_t i = span.first; i < span.end && good; ++i) {
        Ogre::Image frame;
        good =
            PlaceCamera(*camera, sample, times[i], error) &&
            RenderCameraPicture(host.Scene().camera, options.pictureWidth, options.pictureHeight,
                                Background(host.Scene()), frame, error, options.pictureSamples) &&
            outputs.Add(i, frame, error);
        if (good) {
            progress.Done(i + 1 - span.first);
        }
    }
    // Done before `good` is looked at, so that a failed frame also gives the camera back.
    if (saved) {
        camera->SetCamera(&before);
    }
    std::string written;
    // After a failed frame Finish is not called: the video is not completed and no sheet is
    // written.
    if (!good || !outputs.Finish(written, error)) {
        return false;
    }
    HostSays("flythrough written: frames " + std::to_string(span.first) + " to " +
             std::to_string(span.end - 1) + " of " + std::to_string(times.size()) + " (" +
             progress.Summary() + ")" + written);
    return true;
}

bool WriteFlythrough(const HostOptions& options, CReferenceHost& host) {
    std::string error;
    StoryService::IDataChannel* channel = FindCameraChannel(options.flythroughStory, error);
    StoryService* store = APP::GetAppManager()->GetSystem()->pStory;
    // Without a channel no sample is made, and the reason from FindCameraChannel stands, as the
    // branches below leave `error` alone then.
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
    // The sample belongs to the story service and goes back to it whether Build or the rendering
    // failed or not. FlyAndRender has returned by now, so nothing here uses it any more.
    if (sample != nullptr) {
        store->DeleteCameraPathSample(sample);
    }
    if (!good) {
        HostComplains("the flythrough was not written: " + error);
    }
    return good;
}

} // namespace

// Gives evenly spaced times from 0 and ends exactly on `duration`, so the last camera key is
// shown. One second at 25 frames a second gives 0, 0.04 and so on to 0.96, then 1.0: 26 frames.
// With 1.01 seconds there are 27, the last step being only 0.01 long.
std::vector<double> FlythroughTimes(double duration, double framesPerSecond) {
    std::vector<double> times{0.0};
    // Written as negated comparisons so that NaN also ends here. Such a path gives a single frame
    // at time 0.
    if (!(duration > 0.0) || !(framesPerSecond > 0.0) || !std::isfinite(duration)) {
        return times;
    }
    // The small subtraction absorbs rounding: a product just above a whole number would otherwise
    // round up to one more step, and the last two frames would show almost the same moment.
    const double steps = std::ceil(duration * framesPerSecond - 1e-9);
    // There is one frame more than there are steps, so a step count equal to the limit is already
    // too many. Testing before the loop also keeps the conversion to an integer in range.
    if (steps >= double(kMaxFlythroughFrames)) {
        return {};
    }
    for (std::size_t i = 1; i < static_cast<std::size_t>(steps); ++i) {
        times.push_back(double(i) / framesPerSecond);
    }
    times.push_back(duration);
    return times;
}

bool ChooseFrames(const HostOptions& options, std::size_t total, FrameSpan& span,
                  std::string& error) {
    span = {0, total};
    if (options.hasFrameRange) {
        if (options.firstFrame >= total) {
            error = "--frame-range: the flythrough has frames 0 to " + std::to_string(total - 1) +
                    ", so none from " + std::to_string(options.firstFrame);
            return false;
        }
        // The user's last frame is included while `span.end` is not, hence the 1 added. With 100
        // frames, a range of 90 to 200 becomes 90 up to but not including 100.
        span = {options.firstFrame, std::min(total, options.lastFrame + 1)};
    } else if (options.frameParts != 0) {
        // Parts count from 1. Each part ends where the next begins, by the same formula, so no
        // frame is lost or rendered twice: 10 frames in 3 parts give 0 to 3, 3 to 6 and 6 to 10,
        // the end not included.
        span = {total * (options.framePart - 1) / options.frameParts,
                total * options.framePart / options.frameParts};
    }
    return true;
}

// `total` must be the whole flythrough's count even when a run renders a part; only then does a
// cell number mean the same place on the sheet in every run.
ContactSheet FlythroughSheet(const HostOptions& options, std::size_t total) {
    const ContactSheet::CellSize cell =
        ContactSheet::CellFor(options.pictureWidth, options.pictureHeight);
    return ContactSheet(static_cast<unsigned>(total), cell.width, cell.height);
}

std::string SheetCellPath(const std::string& directory, unsigned cell) {
    char name[32];
    // Cell 7 becomes "cell-00007.png". The buffer holds the longest 32-bit number too, which would
    // take 20 characters with the closing zero.
    std::snprintf(name, sizeof name, "cell-%05u.png", cell);
    return (std::filesystem::path(directory) / name).string();
}

// Apart from making the frames folder this only looks, and it stops at the first problem, with the
// option's name in front of the reason.
bool CheckSceneOutputs(const HostOptions& options, std::string& error) {
    if (!options.picturePath.empty()) {
        const Platform::FileStatus status = Platform::CheckReplaceable(options.picturePath);
        if (!status.ok) {
            error = "--picture: " + status.problem;
            return false;
        }
    }
    if (!options.videoPath.empty()) {
        VideoCodec codec{};
        if (!VideoCodecOfPath(options.videoPath, codec)) {
            error = "--video: a video is written as .mp4 or .mkv (H.264) or .webm (VP9), not as " +
                    options.videoPath;
            return false;
        }
        // 4:2:0 keeps one colour sample for each block of 2x2 pixels, so an odd size such as 641
        // would leave half a block at the edge.
        if (options.pictureWidth % 2 != 0 || options.pictureHeight % 2 != 0) {
            error = "--video: a video's width and height must be even numbers of pixels (4:2:0 "
                    "colour), not " +
                    std::to_string(options.pictureWidth) + "x" +
                    std::to_string(options.pictureHeight);
            return false;
        }
    }
    // The frames folder is made first: the video may go into it.
    if (options.hasFlythroughStory && !options.framesDirectory.empty()) {
        std::error_code failure;
        // A folder that exists already is no error here, which is why the error code is tested and
        // not the returned value.
        std::filesystem::create_directories(options.framesDirectory, failure);
        // Frame 0 stands in for all the frames: it tells whether files in the folder can be
        // written or replaced.
        const Platform::FileStatus status = Platform::CheckReplaceable(
            FrameFolder(options.framesDirectory).FramePath(0), Platform::FinalLink::Refuse);
        if (failure || !status.ok) {
            error = "--frames: " + (failure ? "cannot make the folder " + options.framesDirectory +
                                                  " (" + failure.message() + ")"
                                            : status.problem);
            return false;
        }
    }
    if (!options.videoPath.empty()) {
        const Platform::FileStatus status = Platform::CheckReplaceable(options.videoPath);
        if (!status.ok) {
            error = "--video: " + status.problem;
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
        // The call stands before `&& good` so that a failed picture does not keep the flythrough
        // from being written.
        good = WriteFlythrough(options, host) && good;
    }
    return good;
}

} // namespace TAVRO::Host
