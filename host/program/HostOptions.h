#pragma once

#include <TAVRO/PLATFORM/Guid.h>

#include <cstddef>
#include <string>
#include <vector>

namespace TAVRO::Host {

// What the command line asks for. Paths are as given; the commands make them absolute.
struct HostOptions {
    enum class Command { Run, Plugins, View, Stories, Farm, Join };
    Command command = Command::Run;

    std::string pluginDirectory; // program plug-ins: <dir>/TAVRO.APP
    std::string configDirectory; // "ConfigDir" for the run; empty: leave the environment alone
    // --python-time-limit: seconds one call into a Python plug-in may run, as text for
    // TAVRO_PYTHON_TIME_LIMIT; empty: leave the environment alone.
    std::string pythonTimeLimit;
    // --python-memory-limit: MiB the bridge's interpreter may allocate, as text for
    // TAVRO_PYTHON_MEMORY_LIMIT; empty: leave the environment alone.
    std::string pythonMemoryLimit;
    std::string loadPath; // project file to load; empty: start a new project
    std::string savePath; // project file to save; empty: save nothing
    bool multiProject = false;
    bool json = false;            // plugins: print JSON instead of a table
    std::string inspectDirectory; // plugins --inspect: read the plug-in files there, load nothing
    bool hasProjectId = false;
    GUID projectId = Platform::kNullGuid;

    // What the host shows of the scene once the plug-ins worked (run and view).
    std::string picturePath;      // --picture: one PNG of the view camera's picture
    unsigned pictureWidth = 1280; // --size WxH, for the picture and the flythrough frames
    unsigned pictureHeight = 720;
    unsigned pictureSamples = 4;     // --samples: anti-aliasing samples per pixel (0 or 1: none)
    bool hasFlythroughStory = false; // --flythrough: the story whose camera channel is flown,
    std::string flythroughStory;     // by its id in registry form or its name
    std::string framesDirectory;     // --frames: where the flythrough's frames go
    double framesPerSecond = 10.0;
    std::string videoPath;      // --video: the flythrough as one video file
    int videoQuality = -1;      // --crf; -1: the codec's default
    bool hasFrameRange = false; // --frame-range A:B: only frames A to B
    std::size_t firstFrame = 0; //   (numbered as in the whole flythrough)
    std::size_t lastFrame = 0;
    unsigned framePart = 0;             // --frame-part K/N: only the K-th (1 to N) of N
    unsigned frameParts = 0;            //   contiguous parts; 0: the whole flythrough
    unsigned jobs = 1;                  // --jobs: child hosts that render the frames
    std::string sheetCellsDirectory;    // --sheet-cells: where a part leaves its sheet cells
    std::vector<std::string> arguments; // the command line as given, for child hosts

    // farm: the flythrough of run's options as a job array of a scheduler.
    std::string farmScheduler; // "slurm"
    unsigned farmTasks = 0;
    std::string farmPartition; // empty: the cluster's default

    // join: video pieces joined into one video.
    std::vector<std::string> joinPieces;
    bool reportClear = false; // --clear: report what each clearing entry point returned
    std::string newStoryName; // --new-story: a story of that name added to the book
    std::string notifyName;   // --notify: the scene objects matching that name are told
    unsigned viewFrames = 0;  // view --max-frames: stop after this many frames (0: at Esc)

    // view --story: the story whose camera path N steps along (its id or its name; empty: the
    // first with a camera path); no flythrough, no frames.
    std::string viewStory;
};

} // namespace TAVRO::Host
