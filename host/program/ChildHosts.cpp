/*
 * Splits a flythrough among several child processes of this same program and puts their results
 * together. RenderInChildHosts makes a work folder, checks and clears the frames folder, starts
 * one child for each part, waits for them, then joins the video pieces and builds the contact
 * sheet from the cells left in the work folder. Progress is told on the console, and the first
 * failure is the one returned in the error text. When a run with a frames folder fails after its
 * children were started and waited for, the frames are removed again.
 */
#include "host/program/ChildHosts.h"

#include "host/picture/ContactSheet.h"
#include "host/picture/FrameFolder.h"
#include "host/program/HostConsole.h"
#include "host/program/PrivateDisplay.h"
#include "host/program/RunArguments.h"
#include "host/program/SceneOutputs.h"
#include "host/video/VideoJoin.h"

#include <TAVRO/PLATFORM/ChildProcess.h>
#include <TAVRO/PLATFORM/Guid.h>
#include <TAVRO/PLATFORM/TerminationCleanup.h>

#include <OgreDataStream.h>
#include <OgreImage.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace TAVRO::Host {
namespace {

namespace fs = std::filesystem;

// What a failed child said last, shown with the failure.
constexpr std::size_t kLogTailBytes = 2000;

// A folder of this run's own for the children's logs and video pieces, removed with it.
class WorkFolder {
public:
    bool Make(std::string& error) {
        std::error_code failure;
        const fs::path base = fs::temp_directory_path(failure);
        if (!failure) {
            std::string id = Platform::GuidToString(Platform::NewGuid());
            // The braces of the GUID's text form are dropped, leaving a plainer folder name.
            id.erase(
                std::remove_if(id.begin(), id.end(), [](char c) { return c == '{' || c == '}'; }),
                id.end());
            path_ = base / ("appsys-host-jobs-" + id);
            fs::create_directory(path_, failure);
        }
        if (!failure) {
            // Only the owner may enter the folder, which holds the children's logs and pieces.
            fs::permissions(path_, fs::perms::owner_all, failure);
        }
        if (failure) {
            error = "no folder for the child hosts' work (" + failure.message() + ")";
            // An empty path tells the destructor that there is nothing to remove.
            path_.clear();
            return false;
        }
        // Removed also when a signal ends the run.
        entry_ = Platform::ListWorkFolder(path_.string());
        return true;
    }
    ~WorkFolder() {
        if (!path_.empty()) {
            std::error_code ignored;
            fs::remove_all(path_, ignored);
        }
        // Taken off the list only after the removal, so a signal during it still finds the folder
        // listed.
        Platform::UnlistWorkFolder(entry_);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
    int entry_ = -1;
};

// A log that cannot be opened reads as empty, so the failure message then simply ends after the
// status.
std::string LogTail(const fs::path& log) {
    std::ifstream in(log, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.size() > kLogTailBytes) {
        text = "..." + text.substr(text.size() - kLogTailBytes);
    }
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

// The pieces get the ending of the final video: "flight.mkv" gives ".mkv", and a path without an
// ending gives ".mp4".
std::string VideoEnding(const std::string& path) {
    const std::string ending = fs::path(path).extension().string();
    return ending.empty() ? ".mp4" : ending;
}

bool LoadPicture(const std::string& path, Ogre::Image& frame) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        return false;
    }
    try {
        // The last argument leaves the buffer's ownership with the vector, which is declared
        // outside the try block and so outlives the stream.
        Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(bytes.data(), bytes.size(), false));
        frame.load(stream, "png");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The contact sheet of the frames the children rendered, put together from the cells they
// left in `cells`.
bool WriteContactSheet(const HostOptions& options, std::size_t total, const fs::path& cells,
                       std::string& written, std::string& error) {
    ContactSheet sheet = FlythroughSheet(options, total);
    for (unsigned cell = 0; cell < sheet.Cells(); ++cell) {
        Ogre::Image pixels;
        // Every cell must load and have exactly the sheet's cell size, as PutCell does not scale.
        // One missing cell fails the whole sheet instead of leaving a dark gap.
        if (!LoadPicture(SheetCellPath(cells.string(), cell), pixels) ||
            !sheet.PutCell(cell, pixels)) {
            error = "the contact sheet's cell " + std::to_string(cell) +
                    " did not come back from the child hosts";
            return false;
        }
    }
    const FrameFolder folder(options.framesDirectory);
    if (!folder.WriteSheet(sheet.Picture(), error)) {
        return false;
    }
    written += ", " + folder.SheetPath();
    return true;
}

// One started child with its log, its video piece (empty when no video is asked for) and its
// frames from first up to, but not including, end.
struct Child {
    Platform::ChildProcess process;
    fs::path log;
    std::string piece;
    std::size_t first = 0;
    std::size_t end = 0;
};

} // namespace

bool RenderInChildHosts(const HostOptions& options, std::size_t total, std::string& error) {
    const auto start = std::chrono::steady_clock::now();
    // No more children than frames, so that no child gets an empty part.
    const std::size_t jobs = std::min<std::size_t>(options.jobs, total);
    // Declared before the children and therefore destroyed after them: on an early return the
    // children go first, then the folder they write to.
    WorkFolder work;
    if (!work.Make(error)) {
        return false;
    }
    // The names and the room of every frame are checked here once; the children's parts do
    // not remove earlier frames.
    const FrameFolder folder(options.framesDirectory);
    if (!options.framesDirectory.empty() &&
        (!folder.CheckBeforeFirstFrame(
             total, total * LargestPngBytes(options.pictureWidth, options.pictureHeight), error) ||
         !folder.RemoveEarlierFrames(error))) {
        return false;
    }
    const std::string program = Platform::CurrentProgramPath();
    // Leaves out the first argument, the program's name; the minimum keeps the range valid even
    // for an empty list.
    const std::vector<std::string> given(options.arguments.begin() +
                                             std::min<std::size_t>(1, options.arguments.size()),
                                         options.arguments.end());
    // The children render; saving, the picture and the video itself are this run's.
    const std::vector<std::string> shared =
        RunWordsWithout(SplitRunArguments(given), {"--jobs", "--save", "-s", "--picture", "--video",
                                                   "--frame-range", "--frame-part"});
    HostSays("rendering the flythrough's " + std::to_string(total) + " frames in " +
             std::to_string(jobs) + " child hosts");
    std::vector<Child> children(jobs);
    for (std::size_t k = 0; k < jobs; ++k) {
        Child& child = children[k];
        // Each part ends where the next begins, and the remainder is spread by the division: 10
        // frames in 3 jobs give 0 to 2, 3 to 5 and 6 to 9. Only the messages below use these
        // bounds; the child is told just its part.
        child.first = total * k / jobs;
        child.end = total * (k + 1) / jobs;
        child.log = work.Path() / ("part-" + std::to_string(k + 1) + ".log");
        Platform::ChildProcessStart how;
        how.arguments = {program, "run"};
        how.arguments.insert(how.arguments.end(), shared.begin(), shared.end());
        how.arguments.push_back("--frame-part");
        // Parts count from 1 here, so the second of three children gets "2/3".
        how.arguments.push_back(std::to_string(k + 1) + "/" + std::to_string(jobs));
        if (!options.framesDirectory.empty()) {
            how.arguments.push_back("--sheet-cells");
            how.arguments.push_back(work.Path().string());
        }
        if (!options.videoPath.empty()) {
            // Each child writes its own piece, because the final video is made only once all of
            // them have ended well.
            child.piece =
                (work.Path() / ("part-" + std::to_string(k + 1) + VideoEnding(options.videoPath)))
                    .string();
            how.arguments.push_back("--video");
            how.arguments.push_back(child.piece);
        }
        how.outputPath = child.log.string();
        // A run on a display of its own gives each child one of its own too.
        if (RunsOnPrivateDisplay()) {
            how.unset = {"DISPLAY", "XAUTHORITY"};
        }
        if (!child.process.Start(how, error)) {
            return false; // the children started so far are stopped as they go
        }
    }
    bool good = true;
    for (std::size_t k = 0; k < jobs; ++k) {
        Child& child = children[k];
        const int status = child.process.Wait();
        // Only the first failure in part order is reported. It kills all the children, and the
        // loop still waits for the rest; the flag keeps the statuses of those killed from
        // replacing the error.
        if (status != 0 && good) {
            good = false;
            error = "the child host rendering frames " + std::to_string(child.first) + " to " +
                    std::to_string(child.end - 1) + " ended with status " + std::to_string(status) +
                    ":\n" + LogTail(child.log);
            for (Child& other : children) {
                other.process.Kill();
            }
        } else if (good) {
            HostSays("  frames " + std::to_string(child.first) + " to " +
                     std::to_string(child.end - 1) + " rendered");
        }
    }
    std::string written;
    if (good && !options.videoPath.empty()) {
        std::vector<std::string> pieces;
        for (const Child& child : children) {
            // Part order is frame order, so the joined video runs from the first frame to the
            // last.
            pieces.push_back(child.piece);
        }
        good = JoinVideoPieces(pieces, options.videoPath, error);
        written += ", the video " + options.videoPath;
    }
    // Runs only if the video, when asked for, was joined, so the error text of a failed join is
    // not overwritten.
    if (good && !options.framesDirectory.empty()) {
        good = WriteContactSheet(options, total, work.Path(), written, error);
    }
    if (!good) {
        // A separate string takes any trouble with the removal, so the caller still reads why the
        // run failed.
        std::string ignored;
        if (!options.framesDirectory.empty()) {
            folder.RemoveEarlierFrames(ignored);
        }
        return false;
    }
    // The time counts from the start of the call, so the rate includes starting the children,
    // joining the video and writing the sheet.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char rate[64];
    std::snprintf(rate, sizeof rate, "%.1f s, %.1f frames a second", seconds,
                  double(total) / seconds);
    HostSays("flythrough written by " + std::to_string(jobs) +
             " child hosts: " + std::to_string(total) + " frames in " + rate + written);
    return true;
}

} // namespace TAVRO::Host
