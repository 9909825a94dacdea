/*
 * Builds the command line parser with CLI11 and turns a parsed line into one filled HostOptions.
 * Simple options are checked by validators and written straight into it; options that hold two
 * numbers or depend on others stay as text in OutputTexts until the parse is done. Then the Apply
 * functions read those texts for the subcommand that was given, and the checks that span several
 * options follow, the clash of output files last. The first problem ends the work: it is explained
 * through Refuse or by CLI11 and gives exit code 2.
 */
#include "host/program/CommandLine.h"

#include "host/picture/PictureRenderer.h"
#include "host/program/OutputClashes.h"
#include "host/program/StoryLookup.h"
#include "host/reference/HostOutput.h"
#include "host/reference/ProjectFile.h"

#include <TAVRO/PLATFORM/FileReplacement.h>
#include <TAVRO/PLATFORM/Files.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace TAVRO::Host {
namespace {

// The checks use the platform layer, so that the host and the library agree on what exists.
const CLI::Validator kDirectory(
    [](std::string& path) {
        // CLI11 takes an empty string from a validator as "accepted" and any other text as the
        // error message; the validators below follow the same rule.
        return Platform::IsDirectory(path) ? std::string() : "no such directory: " + path;
    },
    "");

// The file a run saves to: checked before any plug-in works, so that work is not lost to a
// target that cannot be written.
const CLI::Validator kReplaceableFile(
    [](std::string& path) {
        const Platform::FileStatus status = Platform::CheckReplaceable(path);
        return status.ok ? std::string() : "cannot save to \"" + path + "\": " + status.problem;
    },
    "");

// Asks for a regular file, so a directory of the given name is refused like a missing one.
const CLI::Validator kExistingFile(
    [](std::string& path) {
        return Platform::IsRegularFile(path) ? std::string() : "no such file: " + path;
    },
    "");

// Seconds, 0 or more, written as a number (no "inf", no "nan").
const CLI::Validator kTimeLimit(
    [](std::string& text) {
        // The number is also capped at 1e9: "0.5" and "1e3" pass, "2e9" and "-1" are refused. The
        // finite test comes before the comparisons because a conversion may accept "nan" and "inf"
        // as numbers.
        double value = 0.0;
        const bool good = CLI::detail::lexical_cast(text, value) && std::isfinite(value) &&
                          value >= 0.0 && value <= 1e9;
        return good ? std::string() : "expected seconds, 0 (no limit) or more, not " + text;
    },
    "");

// Adds the options that decide which plug-ins load and what limits the Python ones get. The
// --plugins option is returned because its callers treat it differently: run, farm and view make
// it required, while plugins makes it exclude --inspect.
CLI::Option* AddPluginOptions(CLI::App& command, HostOptions& options) {
    CLI::Option* plugins =
        command
            .add_option("-p,--plugins", options.pluginDirectory,
                        "program plug-in directory: holds TAVRO.APP and the modules it names")
            ->type_name("DIR")
            ->check(kDirectory);
    command
        .add_option("-c,--config", options.configDirectory,
                    "configuration directory, set as \"ConfigDir\" for the run: application "
                    "plug-ins are listed in its TAVRO.APP and live in its plugin/ folder")
        ->type_name("DIR")
        ->check(kDirectory);
    command
        .add_option("--python-time-limit", options.pythonTimeLimit,
                    "seconds that one call into a Python plug-in (its import, each of its "
                    "methods) may run before it is stopped and fails (default 30; 0: no limit)")
        ->type_name("SECONDS")
        ->check(kTimeLimit);
    // The largest value, 2^40 MiB, is 2^60 bytes, so the limit still fits a signed 64-bit number
    // when it is counted in bytes.
    command
        .add_option("--python-memory-limit", options.pythonMemoryLimit,
                    "MiB that the Python plug-ins' interpreter may allocate; past it an "
                    "allocation raises MemoryError (default 4096; 0: no limit)")
        ->type_name("MIB")
        ->check(CLI::Range(0LL, 1LL << 40));
    return plugins;
}

// CLI::Range lets NaN through (every comparison with it is false); infinities are refused with
// the same words.
const CLI::Validator kFramesPerSecond(
    [](std::string& text) {
        double value = 0.0;
        const bool inRange = CLI::detail::lexical_cast(text, value) && std::isfinite(value) &&
                             value >= 0.01 && value <= 1000.0;
        return inRange ? std::string() : "Value " + text + " not in range 0.01 to 1000";
    },
    // No name: CLI11 would add it to the option's type name in the help.
    "");

// A story named on the command line: its id or its name, which must not be empty.
const CLI::Validator kStoryKey(
    [](std::string& key) {
        // An empty key has to be refused here, during the parse: ApplyOutputTexts reads an empty
        // text as "no --flythrough given" and would drop the option without a word.
        return key.empty() ? std::string("the story's id or name is empty") : std::string();
    },
    "");

// What run and view show of the scene once the plug-ins worked.
struct OutputTexts {
    // These four hold the words as typed. Empty means that the option was not given, so the values
    // already in HostOptions stay.
    std::string size;
    std::string flythrough;
    // Two frame numbers as "A:B"; ApplyFrameTexts parses them.
    std::string frameRange;
    // Part and number of parts as "K/N"; it excludes frameRange.
    std::string framePart;
};

// Stores only the text: no validator looks at it, so the caller must run ApplySizeText after the
// parse. `what` is the phrase for the help, as the size means the picture for run and the window
// for view.
void AddSizeOption(CLI::App& command, OutputTexts& texts, const char* what) {
    command
        .add_option("--size", texts.size,
                    std::string("size of ") + what +
                        " in pixels, and of the view the plug-ins draw on (default 1280x720)")
        ->type_name("WxH");
}

// Adds the picture and flythrough options that run and farm share. Rules between them, such as
// --frames needing --flythrough, are not set up in CLI11; ApplyOutputTexts checks them once the
// whole line is known.
void AddOutputOptions(CLI::App& command, HostOptions& options, OutputTexts& texts) {
    AddSizeOption(command, texts, "the picture and the flythrough frames");
    command
        .add_option("--flythrough", texts.flythrough,
                    "fly the view camera along the camera channel of this story (its id or its "
                    "name; also one the run made), rendering frames (needs --frames or --video)")
        ->type_name("STORY")
        ->check(kStoryKey);
    command
        .add_option("--frames", options.framesDirectory,
                    "folder for the flythrough's frames (frame-00000.png, ...; earlier frames "
                    "of that name are removed first) and its contact-sheet.png (at most 100 "
                    "frames chosen evenly, the first and the last among them, each at most 200 "
                    "pixels a side); made when missing")
        ->type_name("DIR");
    // The bound is written 0u because CLI::Range takes both bounds as one type. The cleared name
    // keeps CLI11 from adding the range to the help a second time, since the description states it
    // already.
    command
        .add_option("--samples", options.pictureSamples,
                    "anti-aliasing samples per pixel of the picture and the frames, 0 to " +
                        std::to_string(kMaxPictureSamples) +
                        " (0 or 1: none; default 4, or fewer where the render system offers "
                        "fewer)")
        ->type_name("N")
        ->check(CLI::Range(0u, kMaxPictureSamples).name(""));
    command
        .add_option("--fps", options.framesPerSecond,
                    "frames per second of story time in the flythrough, 0.01 to 1000 (default 10)")
        ->type_name("FLOAT")
        ->check(kFramesPerSecond);
    command
        .add_option("--video", options.videoPath,
                    "write the flythrough as one video: .mp4 or .mkv (H.264) or .webm (VP9), "
                    "4:2:0 colour for every player; replaced only when complete")
        ->type_name("FILE");
    // The codec follows from the ending of --video, which may stand later on the line, so this
    // check takes the wider of the two ranges: 60 passes here for an .mp4 as well.
    command
        .add_option("--crf", options.videoQuality,
                    "the video's quality, lower is sharper and larger (default 23 for H.264, 0 to "
                    "51; 31 for VP9, 0 to 63)")
        ->type_name("N")
        ->check(CLI::Range(0, 63));
    command
        .add_option("--frame-range", texts.frameRange,
                    "render only frames A to B of the flythrough, numbered as in the whole one "
                    "(earlier frames in --frames are kept, no contact sheet)")
        ->type_name("A:B");
    command
        .add_option("--frame-part", texts.framePart,
                    "render only the K-th of N contiguous parts of the flythrough's frames (K "
                    "from 1), as --frame-range does")
        ->type_name("K/N");
    // 1 means no splitting; the later checks react only to values above 1.
    command
        .add_option("--jobs", options.jobs,
                    "render the flythrough in this many child hosts at once, each a contiguous "
                    "part, then join their videos or frames (default 1)")
        ->type_name("N")
        ->check(CLI::Range(1, 256));
    // How --jobs gets the contact sheet's cells of each part: not for people.
    command.add_option("--sheet-cells", options.sheetCellsDirectory)->group("");
}

// Returns false in every case, so that a check can report and leave in one statement: return
// Refuse(...). The code 2 is the one ParseCommandLine also gives for errors that CLI11 finds.
bool Refuse(const std::string& text, int& exitCode) {
    HostComplains(text);
    exitCode = 2;
    return false;
}

// One side of "WxH": only digits, 1 to the largest picture side.
bool ParseSide(const std::string& digits, unsigned& side) {
    if (digits.empty()) {
        return false;
    }
    unsigned long value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        // The value is held at one above the largest side, so that a long row of digits cannot
        // overflow and wrap round to an accepted number. Once there it stays there, because a
        // further digit only makes the product larger. Leading zeros do no harm: "0720" is 720.
        value = std::min<unsigned long>(value * 10 + unsigned(c - '0'), kMaxPictureSide + 1ul);
    }
    // Written even when the result is refused, so a caller must not use `side` after false.
    side = static_cast<unsigned>(value);
    return side >= 1 && side <= kMaxPictureSide;
}

// "1280x720" into width and height: digits, 'x', digits and nothing else.
bool ParseSize(const std::string& text, HostOptions& options) {
    // Splits at the first 'x'. In "1280x720x2" the second side becomes "720x2" and fails on its
    // letter; "x720" fails on an empty width. A capital 'X' is not a separator.
    const std::size_t x = text.find('x');
    unsigned width = 0;
    unsigned height = 0;
    if (x == std::string::npos || !ParseSide(text.substr(0, x), width) ||
        !ParseSide(text.substr(x + 1), height)) {
        return false;
    }
    // Both sides are stored together and only after both passed, so a bad height never leaves a
    // new width beside the old height.
    options.pictureWidth = width;
    options.pictureHeight = height;
    return true;
}

// A count of frames: digits only, below the most a flythrough has.
bool ParseCount(const std::string& digits, std::size_t& value) {
    // Nine digits end at 999999999, which fits even a 32-bit size_t, so the loop below needs no
    // overflow test. The length counts leading zeros too: "0000000001" is refused.
    if (digits.empty() || digits.size() > 9) {
        return false;
    }
    value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + std::size_t(c - '0');
    }
    return true;
}

// "A:B" or "K/N": two counts around `separator`.
bool ParsePair(const std::string& text, char separator, std::size_t& first, std::size_t& second) {
    // The separator must be found before the second half is taken: with npos, `at + 1` would wrap
    // to 0 and the whole text would be read as the second count. A further separator, as in
    // "1:2:3", lands in the second half and is refused there as no digit. After false, `first` may
    // already have been changed.
    const std::size_t at = text.find(separator);
    return at != std::string::npos && ParseCount(text.substr(0, at), first) &&
           ParseCount(text.substr(at + 1), second);
}

// Fills in which frames are rendered and refuses choices that contradict each other. It reads
// hasFlythroughStory, so ApplyOutputTexts must have set that flag before calling it.
bool ApplyFrameTexts(const OutputTexts& texts, HostOptions& options, int& exitCode) {
    if (!texts.frameRange.empty()) {
        // Equal ends are allowed: "5:5" passes and "6:5" is refused. Whether the flythrough has
        // that many frames is not known yet, as its story is looked up after the plug-ins worked.
        if (!ParsePair(texts.frameRange, ':', options.firstFrame, options.lastFrame) ||
            options.firstFrame > options.lastFrame) {
            return Refuse("--frame-range: expected A:B, frame numbers with A not after B, not \"" +
                              texts.frameRange + "\"",
                          exitCode);
        }
        // A flag of its own is needed because 0:0 is a valid range, so the two numbers cannot tell
        // whether the option was given.
        options.hasFrameRange = true;
    }
    if (!texts.framePart.empty()) {
        std::size_t part = 0;
        std::size_t parts = 0;
        // "1/4" to "4/4" pass, "0/4" and "5/4" do not. As the part is at least 1 and not above the
        // number of parts, that number cannot be 0 here, which leaves frameParts 0 free to mean
        // "no part chosen". The cap also makes the casts to unsigned below lossless.
        if (!ParsePair(texts.framePart, '/', part, parts) || part < 1 || part > parts ||
            parts > 100000) {
            return Refuse("--frame-part: expected K/N with K from 1 to N, not \"" +
                              texts.framePart + "\"",
                          exitCode);
        }
        options.framePart = unsigned(part);
        options.frameParts = unsigned(parts);
    }
    if (options.hasFrameRange && options.frameParts != 0) {
        return Refuse("--frame-range and --frame-part both choose the frames: give one", exitCode);
    }
    // Each child host is given a --frame-part by --jobs, so a choice of frames made here would
    // compete with it. --jobs 1 splits nothing and passes with either option.
    if (options.jobs > 1 && (options.hasFrameRange || options.frameParts != 0)) {
        return Refuse("--jobs splits the whole flythrough: it goes without --frame-range and "
                      "--frame-part",
                      exitCode);
    }
    const bool flies = options.hasFlythroughStory;
    // Without a story to fly there are no frames to choose or share out. --fps, --samples and
    // --crf are not tested here: they merely set values and pass without --flythrough.
    if (!flies && (options.hasFrameRange || options.frameParts != 0 || options.jobs > 1 ||
                   !options.videoPath.empty())) {
        return Refuse("--video, --frame-range, --frame-part and --jobs go with --flythrough",
                      exitCode);
    }
    return true;
}

// Shared by run, farm and view. Without --size it succeeds and leaves the picture size in the
// options as it was.
bool ApplySizeText(const OutputTexts& texts, HostOptions& options, int& exitCode) {
    if (!texts.size.empty() && !ParseSize(texts.size, options)) {
        return Refuse("--size: expected WIDTHxHEIGHT, each 1 to " +
                          std::to_string(kMaxPictureSide) + " pixels, not \"" + texts.size + "\"",
                      exitCode);
    }
    return true;
}

// Works in a fixed order: size, story, the match of story and outputs, then the choice of frames.
// The later steps read the fields that the earlier ones set, so they cannot be swapped freely.
bool ApplyOutputTexts(const OutputTexts& texts, HostOptions& options, int& exitCode) {
    if (!ApplySizeText(texts, options, exitCode)) {
        return false;
    }
    // The story is looked up once the plug-ins worked, so that one they make can be flown.
    if (!texts.flythrough.empty()) {
        options.flythroughStory = texts.flythrough;
        options.hasFlythroughStory = true;
    }
    // The story --new-story makes comes after the plug-ins worked, and empty: nothing in the run
    // can give it the camera path a flythrough follows. (A key in id form may name another
    // story.)
    GUID id{};
    // With "--new-story Tour --flythrough Tour" the run is refused now instead of after all the
    // plug-ins worked. Without --new-story the name is empty and cannot match, as kStoryKey
    // refused an empty key. `id` only receives the parsed value; what counts is whether the key
    // has the form of a GUID.
    if (options.hasFlythroughStory && options.flythroughStory == options.newStoryName &&
        !Platform::GuidFromString(options.flythroughStory, id)) {
        return Refuse("--flythrough " + options.flythroughStory +
                          ": the story that --new-story makes is empty (it is made after the "
                          "plug-ins worked, so nothing in this run gives it camera keys) and has "
                          "no camera path to fly along; " +
                          kHowStoriesGetCameraKeys +
                          ". Save the project and fly the story in a later run that loads it, "
                          "once a plug-in gave it camera keys",
                      exitCode);
    }
    // The test for inequality refuses both halves of the mistake: a story with nowhere to put its
    // frames, and a folder or video with no story to fill it. Neither one given is fine for a
    // plain run.
    const bool hasOutput = !options.framesDirectory.empty() || !options.videoPath.empty();
    if (options.hasFlythroughStory != hasOutput) {
        return Refuse("--flythrough goes with --frames or --video (or both): the story to fly "
                      "and where its frames go",
                      exitCode);
    }
    return ApplyFrameTexts(texts, options, exitCode);
}

// farm: run's options for a flythrough into a video, without what a task must not do alone.
bool ApplyFarmTexts(const OutputTexts& texts, HostOptions& options, int& exitCode) {
    if (!ApplyOutputTexts(texts, options, exitCode)) {
        return false;
    }
    // The general checks let two lines through that farm cannot use: one with neither story nor
    // output, and one with --flythrough and just --frames. The tasks' pieces are joined into a
    // video, so --video must be there.
    if (!options.hasFlythroughStory || options.videoPath.empty()) {
        return Refuse("farm renders a flythrough into a video: it needs --flythrough and --video",
                      exitCode);
    }
    // Every task repeats the given options, so --save or --picture would make all tasks write the
    // same file. The frame part of each task is put in by FarmCommand, which also drops --jobs
    // from the words; that is why --jobs 1 may pass here.
    if (!options.savePath.empty() || !options.picturePath.empty() || options.jobs > 1 ||
        options.hasFrameRange || options.frameParts != 0) {
        return Refuse("farm shares the frames out itself: --save, --picture, --jobs, "
                      "--frame-range and --frame-part belong to run",
                      exitCode);
    }
    return true;
}

// The options of run, also taken by farm for the run of each of its tasks.
void AddRunOptions(CLI::App& command, HostOptions& options, OutputTexts& texts,
                   std::string& projectId) {
    // The option comes back from AddPluginOptions as optional and is made required for run and
    // farm here.
    AddPluginOptions(command, options)->required();
    command
        .add_option("-l,--load", options.loadPath, "project file to load before the plug-ins work")
        ->type_name("FILE")
        ->check(kExistingFile);
    command
        .add_option("-s,--save", options.savePath,
                    "project file to save afterwards (replaced only when the save succeeds)")
        ->type_name("FILE")
        ->check(kReplaceableFile);
    // That --load is present is checked after the parse, near the end of ParseCommandLine.
    command.add_flag("--multi", options.multiProject,
                     "multi-project mode: the project is one member project (needs --load)");
    // Kept as text in the caller's string and converted after the parse, so that a malformed id
    // and a reserved one each get their own message.
    command
        .add_option("--project-id", projectId,
                    "id of the project, in the form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX} "
                    "(default: the loaded file's, or a new one)")
        ->type_name("ID");

    command
        .add_option("--picture", options.picturePath,
                    "after the plug-ins worked, write the view camera's picture of the scene "
                    "(3D drawings and 2D overlays) as a PNG file")
        ->type_name("FILE.png");
    command.add_flag("--clear", options.reportClear,
                     "report what each of the host's clearing calls (project data, scene objects, "
                     "2D layers, 3D drawings) returned at the end of the run");
    command
        .add_option("--new-story", options.newStoryName,
                    "after the plug-ins worked, add a new empty story of this name to the story "
                    "book (saved with the project); it has no camera path to fly until a "
                    "plug-in gives it camera keys")
        ->type_name("NAME")
        ->check(CLI::Validator(
            [](const std::string& name) {
                return name.empty() ? std::string("the story name is empty") : std::string();
            },
            ""));
    command
        .add_option("--notify", options.notifyName,
                    "after the plug-ins worked, tell the scene objects registered under this name "
                    "(as picking that item would) and report the host's two flags")
        ->type_name("NAME");
    AddOutputOptions(command, options, texts);
}

} // namespace

bool ParseCommandLine(int argc, char** argv, HostOptions& options, int& exitCode) {
    CLI::App app{"appsys-host: the reference host of the Tavro application system. It runs "
                 "plug-ins on a real OGRE scene and saves and loads their project."};
    // Exactly one subcommand: none, or an unknown word in its place, is a parse error. The choice
    // of options.command below relies on this.
    app.require_subcommand(1);
    // A refused command line reads like every other error of the host.
    app.failure_message([](const CLI::App* failed, const CLI::Error& e) {
        return "appsys-host: error: " + CLI::FailureMessage::simple(failed, e);
    });

    CLI::App* run = app.add_subcommand(
        "run", "load the plug-ins, optionally load a project file, let the plug-ins work, "
               "optionally save the project");
    // CLI11 keeps references to the variables bound to options and writes them during app.parse,
    // so this string and the OutputTexts must be declared in this function and outlive the parse.
    // Run and farm can share the string because only one of them is parsed.
    std::string projectId;
    OutputTexts runTexts;
    AddRunOptions(*run, options, runTexts, projectId);

    CLI::App* farm = app.add_subcommand(
        "farm", "render a flythrough on a cluster: submit a job array of the scheduler (only "
                "\"slurm\" for now) whose tasks each run the given run options on a part of the "
                "frames, and a job after them that joins the parts into the --video; the plug-ins, "
                "the project and the outputs must be on a file system every node sees");
    farm->add_option("scheduler", options.farmScheduler, "the cluster's scheduler: slurm")
        ->required()
        ->check(CLI::IsMember({"slurm"}));
    // The largest array, 10000 tasks, stays below the 100000 parts that --frame-part accepts, so
    // each task's "K/N" passes the check in its own run.
    farm->add_option("--tasks", options.farmTasks, "the number of tasks of the job array")
        ->type_name("N")
        ->required()
        ->check(CLI::Range(1, 10000));
    farm->add_option("--partition", options.farmPartition,
                     "the cluster's partition to run in (default: the cluster's default)")
        ->type_name("NAME");
    OutputTexts farmTexts;
    // farm takes even the run options it does not allow, so that --save, for example, meets the
    // explanation in ApplyFarmTexts and not a bare "unknown argument" error.
    AddRunOptions(*farm, options, farmTexts, projectId);

    CLI::App* join = app.add_subcommand(
        "join", "join video pieces made with the same settings (by --frame-range or "
                "--frame-part runs, in order) into one video, copying their frames");
    // Goes into the same field as run's --video, but is required here and checked at once for
    // whether it can be replaced.
    join->add_option("--video", options.videoPath, "the joined video (.mp4, .mkv or .webm)")
        ->type_name("FILE")
        ->required()
        ->check(kReplaceableFile);
    join->add_option("pieces", options.joinPieces, "the pieces, in order")
        ->type_name("PIECE")
        ->required()
        ->check(kExistingFile);

    CLI::App* view = app.add_subcommand(
        "view", "load the plug-ins and optionally a project, let the plug-ins work, then show "
                "the scene in a window: drag with the left button to orbit, the right button "
                "to pan, the wheel to zoom; R resets the view, N steps along the story's camera "
                "path, Esc quits (needs an X display)");
    AddPluginOptions(*view, options)->required();
    view->add_option("-l,--load", options.loadPath, "project file to load before the plug-ins work")
        ->type_name("FILE")
        ->check(kExistingFile);
    view->add_option("--max-frames", options.viewFrames,
                     "draw this many frames one after another, then close the window (default: "
                     "draw only when something changed, close at Esc)")
        ->type_name("N");
    view->add_option("--story", options.viewStory,
                     "the story whose camera path N steps along, by its id or its name "
                     "(default: the first story with a camera channel)")
        ->type_name("STORY")
        ->check(kStoryKey);
    OutputTexts viewTexts;
    // Of the output options the view takes only the size, so just ApplySizeText runs for it after
    // the parse.
    AddSizeOption(*view, viewTexts, "the window");

    CLI::App* stories = app.add_subcommand(
        "stories", "list the stories of a project file: id, name, camera path duration and "
                   "camera points (loads no plug-in and needs no display)");
    stories->add_option("-l,--load", options.loadPath, "the project file")
        ->type_name("FILE")
        ->check(kExistingFile)
        ->required();

    CLI::App* plugins = app.add_subcommand(
        "plugins", "list every listed plug-in and whether it loaded, or why not");
    // Not marked required, unlike in run and view, because --inspect can take its place.
    CLI::Option* pluginDirectory = AddPluginOptions(*plugins, options);
    plugins->add_flag("--json", options.json, "print JSON instead of a table");
    CLI::Option* inspect =
        plugins
            ->add_option("--inspect", options.inspectDirectory,
                         "read the plug-in files (*.so) in DIR and list what they say about "
                         "themselves, without loading them")
            ->type_name("DIR")
            ->check(kDirectory);
    // Giving both is an error of the parse; giving neither is caught after it, since CLI11 is not
    // told that one of the two is needed.
    inspect->excludes(pluginDirectory);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for --help also arrives as a ParseError. app.exit prints the help or the error
        // and returns 0 for the help; CLI11's various nonzero codes are all turned into 2.
        exitCode = app.exit(e);
        if (exitCode != 0) {
            exitCode = 2;
        }
        return false;
    }

    // Run needs no test of its own: one subcommand was parsed, and the other five are ruled out by
    // then.
    options.command = plugins->parsed()   ? HostOptions::Command::Plugins
                      : view->parsed()    ? HostOptions::Command::View
                      : stories->parsed() ? HostOptions::Command::Stories
                      : farm->parsed()    ? HostOptions::Command::Farm
                      : join->parsed()    ? HostOptions::Command::Join
                                          : HostOptions::Command::Run;
    // The words without the program's name, the subcommand first. FarmCommand builds the command
    // line of its tasks from them. A subcommand was parsed, so argc is at least 2 and argv + 1 is
    // valid.
    options.arguments.assign(argv + 1, argv + argc);
    if (run->parsed() && !ApplyOutputTexts(runTexts, options, exitCode)) {
        return false;
    }
    if (farm->parsed() && !ApplyFarmTexts(farmTexts, options, exitCode)) {
        return false;
    }
    if (view->parsed() && !ApplySizeText(viewTexts, options, exitCode)) {
        return false;
    }
    if (plugins->parsed() && options.inspectDirectory.empty() && options.pluginDirectory.empty()) {
        return Refuse("plugins: --plugins DIR (or --inspect DIR) is required", exitCode);
    }
    if (!projectId.empty()) {
        if (!Platform::GuidFromString(projectId, options.projectId)) {
            return Refuse("--project-id: not a GUID in registry form: " + projectId, exitCode);
        }
        // A well-formed id can still be unusable: this one value is reserved. hasProjectId is set
        // only after both tests, so it never stands for a refused id.
        if (options.projectId == kReservedProjectId) {
            return Refuse("--project-id: " + ReservedIdProblem(), exitCode);
        }
        options.hasProjectId = true;
    }
    if (options.multiProject && options.loadPath.empty()) {
        return Refuse("--multi needs --load: in multi-project mode the host works on the member "
                      "project of a loaded file",
                      exitCode);
    }
    std::string clash;
    // Comes last because RunFilesOf takes the paths from the finished options. plugins is left
    // out: it has no option that names an output.
    if (options.command != HostOptions::Command::Plugins &&
        !CheckNoOutputClash(RunFilesOf(options), clash)) {
        return Refuse(clash + ": an output would destroy what the run reads or writes", exitCode);
    }
    return true;
}

} // namespace TAVRO::Host
