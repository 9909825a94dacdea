// The command line of appsys-host: what it accepts, and a clear refusal (status 2) for the rest.

#include "host/HostTestSupport.h"

#include "host/program/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TAVRO::Test {
namespace {

using TAVRO::Host::HostOptions;

// Runs ParseCommandLine on argument lists as a shell would pass them and checks the options it
// fills in or, for a refusal, the exit status and the error text. Parse adds the program name,
// captures the output and returns everything in one Parsed value, which the tests then examine.
// Files, folders and links that the arguments name are made in a scratch directory beforehand,
// because the parser looks at the disk. The larger tables pair an argument list with a piece of
// the message it must produce.
struct Parsed {
    bool goOn = false;
    // Neither 0 nor 2, so a status check cannot pass when the parser never set the status.
    int exitCode = -1;
    HostOptions options;
    std::string errors;
};

// Takes the list by value because it adds to it and because argv needs pointers to writable
// characters.
Parsed Parse(std::vector<std::string> args) {
    // Has to come before the pointers are taken: inserting can move the strings and would leave
    // argv pointing at their old places.
    args.insert(args.begin(), "appsys-host");
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    Parsed parsed;
    // Both streams are captured, to test the errors and to keep help text out of the test's own
    // output. GoogleTest allows one capture per stream at a time, so each has to be fetched before
    // Parse returns.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    parsed.goOn = TAVRO::Host::ParseCommandLine(static_cast<int>(argv.size()), argv.data(),
                                                parsed.options, parsed.exitCode);
    testing::internal::GetCapturedStdout();
    parsed.errors = testing::internal::GetCapturedStderr();
    return parsed;
}

TEST(CommandLine, RunTakesTheDirectoriesProjectFilesModeAndId) {
    TAVRO::Test::ScratchDirectory dir;
    // The file has to exist, since --load refuses a missing one. A single byte will do, as the
    // parser does not judge the content. The save target below is not created: its folder is
    // enough.
    TAVRO::Test::WriteWholeFile(dir.File("in.tvxp"), {1});
    // Long and short spellings are mixed on purpose, so that both kinds are seen to reach the same
    // options.
    const Parsed p = Parse({"run", "--plugins", dir.Path(), "-c", dir.Path(), "--load",
                            dir.File("in.tvxp"), "-s", dir.File("out.tvxp"), "--multi",
                            "--project-id", "{0A1B2C3D-0000-4000-8000-00000000ABCD}"});
    ASSERT_TRUE(p.goOn) << p.errors;
    EXPECT_EQ(p.options.command, HostOptions::Command::Run);
    EXPECT_EQ(p.options.pluginDirectory, dir.Path());
    EXPECT_EQ(p.options.configDirectory, dir.Path());
    EXPECT_EQ(p.options.loadPath, dir.File("in.tvxp"));
    EXPECT_EQ(p.options.savePath, dir.File("out.tvxp"));
    EXPECT_TRUE(p.options.multiProject);
    ASSERT_TRUE(p.options.hasProjectId);
    // Data1 is the first group of the id's text, read as one hexadecimal number.
    EXPECT_EQ(p.options.projectId.Data1, 0x0A1B2C3Du);
}

TEST(CommandLine, PluginsListsWithTheSameDirectories) {
    TAVRO::Test::ScratchDirectory dir;
    const Parsed p = Parse({"plugins", "-p", dir.Path()});
    ASSERT_TRUE(p.goOn) << p.errors;
    EXPECT_EQ(p.options.command, HostOptions::Command::Plugins);
    // An option that was not given stays empty here rather than taking over the plug-in directory.
    EXPECT_TRUE(p.options.configDirectory.empty());
    EXPECT_FALSE(p.options.hasProjectId);
}

TEST(CommandLine, SizesAreDigitsXDigits) {
    TAVRO::Test::ScratchDirectory dir;
    // 1x1 is the smallest size, as a side of 0 is refused further down. Leading zeros do not
    // matter: 000005x05 is 5 by 5.
    const struct {
        const char* text;
        unsigned width, height;
    } cases[] = {{"1x1", 1, 1}, {"960x540", 960, 540}, {"000005x05", 5, 5}};
    for (const auto& c : cases) {
        const Parsed p = Parse({"run", "-p", dir.Path(), "--size", c.text});
        ASSERT_TRUE(p.goOn) << c.text << ": " << p.errors;
        EXPECT_EQ(c.width, p.options.pictureWidth) << c.text;
        EXPECT_EQ(c.height, p.options.pictureHeight) << c.text;
    }
}

// The viewer's story only chooses the camera path its key steps along: no flythrough, no frames.
// A story is named by its id or its name; which one it is is found once the plug-ins worked.
TEST(CommandLine, ViewStoryIsNotAFlythrough) {
    TAVRO::Test::ScratchDirectory dir;
    for (const char* story : {"{0A1B2C3D-0000-4000-8000-00000000ABCD}", "Tower tour"}) {
        const Parsed p = Parse({"view", "-p", dir.Path(), "--story", story, "--size", "320x240"});
        ASSERT_TRUE(p.goOn) << p.errors;
        EXPECT_EQ(p.options.command, HostOptions::Command::View);
        // Either form is stored as the text it was given, because the parser has no stories to
        // look it up in.
        EXPECT_EQ(p.options.viewStory, story);
        EXPECT_EQ(320u, p.options.pictureWidth);
        EXPECT_EQ(240u, p.options.pictureHeight);
        EXPECT_FALSE(p.options.hasFlythroughStory);
        EXPECT_TRUE(p.options.framesDirectory.empty());
    }
}

TEST(CommandLine, FlythroughTakesAStoryByName) {
    TAVRO::Test::ScratchDirectory dir;
    // A name with a space is one argument here, as it would be when quoted in a shell. The new
    // story has another name than the one flown, so the refusal tested next does not apply.
    const Parsed p = Parse({"run", "-p", dir.Path(), "--new-story", "Walk", "--flythrough",
                            "Tower tour", "--frames", dir.File("frames")});
    ASSERT_TRUE(p.goOn) << p.errors;
    EXPECT_TRUE(p.options.hasFlythroughStory);
    EXPECT_EQ(p.options.flythroughStory, "Tower tour");
    EXPECT_EQ(p.options.newStoryName, "Walk");
}

// The story --new-story makes is empty and made after the plug-ins worked: flying it in the
// same run is refused before anything runs, with how a story gets camera keys. A key in id form
// may be another story's id, so it is looked up as usual.
TEST(CommandLine, FlyingTheNewStoryInItsOwnRunIsRefusedWithWhatItLacks) {
    TAVRO::Test::ScratchDirectory dir;
    // Both commands can make and fly a story, so the rule is checked for each; the trace names the
    // command in a failure message.
    for (const char* command : {"run", "farm"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args = {command,       "-p",      dir.Path(),
                                         "--new-story", "Walk",    "--flythrough",
                                         "Walk",        "--video", dir.File("walk.mp4")};
        if (std::string(command) == "farm") {
            // farm wants its scheduler and task count, and they go right after the command, ahead
            // of the options it shares with run.
            args.insert(args.begin() + 1, {"slurm", "--tasks", "2"});
        }
        const Parsed refused = Parse(args);
        EXPECT_FALSE(refused.goOn);
        EXPECT_EQ(refused.exitCode, 2);
        // The message has to name the clash, the interface and the channel kind that give a story
        // camera keys, and the later run that can fly it. The pieces are looked for one by one, so
        // the wording between them is free to change.
        for (const char* says : {"--flythrough Walk: the story that --new-story makes is empty",
                                 "IStory", "kCameraChannelKind", "a later run that loads it"}) {
            EXPECT_NE(refused.errors.find(says), std::string::npos) << refused.errors;
        }
    }
    const std::string id = "{0A1B2C3D-0000-4000-8000-00000000ABCD}";
    // The same text stands for two things here: the new story's name, and the id of a story to
    // fly. They need not be the same story, so the command line is accepted.
    const Parsed byId = Parse({"run", "-p", dir.Path(), "--new-story", id, "--flythrough", id,
                               "--frames", dir.File("frames")});
    EXPECT_TRUE(byId.goOn) << byId.errors;
}

TEST(CommandLine, PicturesAreSmoothedUnlessAskedNotTo) {
    TAVRO::Test::ScratchDirectory dir;
    // 4 is what a run gets without the option. 0 and 16 are the ends of the accepted range: -1 and
    // 17 are among the refused values below.
    EXPECT_EQ(4u, Parse({"run", "-p", dir.Path()}).options.pictureSamples);
    EXPECT_EQ(0u, Parse({"run", "-p", dir.Path(), "--samples", "0"}).options.pictureSamples);
    EXPECT_EQ(16u, Parse({"run", "-p", dir.Path(), "--samples", "16"}).options.pictureSamples);
}

TEST(CommandLine, StoriesTakesAProjectFile) {
    TAVRO::Test::ScratchDirectory dir;
    TAVRO::Test::WriteWholeFile(dir.File("in.tvxp"), {1});
    // No plug-in directory is given, although run and view are refused without one.
    const Parsed p = Parse({"stories", "--load", dir.File("in.tvxp")});
    ASSERT_TRUE(p.goOn) << p.errors;
    EXPECT_EQ(p.options.command, HostOptions::Command::Stories);
    EXPECT_EQ(p.options.loadPath, dir.File("in.tvxp"));
}

TEST(CommandLine, HelpEndsWithSuccess) {
    const Parsed p = Parse({"--help"});
    // Help also tells the caller not to go on, just like an error, and only the status sets the
    // two apart.
    EXPECT_FALSE(p.goOn);
    EXPECT_EQ(p.exitCode, 0);
}

// Every option's value shows under its own type name, without a check's name glued to it.
TEST(CommandLine, HelpShowsPlainTypeNames) {
    // Builds argv by itself instead of calling Parse, which throws away standard output, the very
    // stream that holds the help text.
    std::vector<std::string> args = {"appsys-host", "run", "--help"};
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    HostOptions options;
    int exitCode = -1;
    testing::internal::CaptureStdout();
    TAVRO::Host::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, exitCode);
    const std::string help = testing::internal::GetCapturedStdout();
    // The space at the end of the pattern is part of the check: it fails if anything is attached
    // to the type name.
    EXPECT_NE(help.find("--new-story NAME "), std::string::npos) << help;
    EXPECT_NE(help.find("--fps FLOAT "), std::string::npos) << help;
    EXPECT_NE(help.find("0.01 to 1000"), std::string::npos) << help;
    // The reverse check: the type name followed by a colon or by a range must not turn up anywhere
    // in the help.
    EXPECT_EQ(help.find("NAME:"), std::string::npos) << help;
    EXPECT_EQ(help.find("FLOAT in"), std::string::npos) << help;
}

TEST(CommandLine, BadArgumentsAreRefusedWithTheReason) {
    TAVRO::Test::ScratchDirectory dir;
    // An existing plain file serves several cases: it is the wrong kind of thing for a plug-in
    // directory, it cannot be the parent folder of a save target, and it is a valid --load where
    // another option is to blame.
    TAVRO::Test::WriteWholeFile(dir.File("in.tvxp"), {1});
    // Apart from the first few rows, a case gives its command what it needs and spoils one thing,
    // so that the message can only be about that. The text is a fragment, not the whole message.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{}, "subcommand"},
        {{"fly"}, "subcommand"},
        {{"run"}, "--plugins"},
        {{"run", "-p", dir.File("nothing")}, "no such directory"},
        {{"run", "-p", dir.File("in.tvxp")}, "no such directory"},
        {{"run", "-p", dir.Path(), "-l", dir.File("missing.tvxp")}, "no such file"},
        {{"run", "-p", dir.Path(), "--project-id", "12345"}, "not a GUID"},
        {{"run", "-p", dir.Path(), "--multi"}, "--multi needs --load"},
        {{"run", "-p", dir.Path(), "--bogus"}, "--bogus"},
        {{"plugins", "-p", dir.Path(), "--load", dir.File("in.tvxp")}, "--load"},
        // The save target is checked before any plug-in works.
        {{"run", "-p", dir.Path(), "--save", ""}, "no file name given"},
        {{"run", "-p", dir.Path(), "--save", dir.Path()}, "is a directory"},
        {{"run", "-p", dir.Path(), "-s", dir.File("none/out.tvxp")}, "no such file or directory"},
        {{"run", "-p", dir.Path(), "-s", dir.File("in.tvxp/out.tvxp")}, "not a directory"},
        // The file cache's own id: a project saved under it could not be loaded back.
        {{"run", "-p", dir.Path(), "--project-id", "{3FE287CC-6B48-4DC5-A769-AF9E616D1F28}"},
         "reserved"},
        // A frame rate that no comparison can place: refused like any other out of range.
        {{"run", "-p", dir.Path(), "--fps", "nan"}, "not in range 0.01 to 1000"},
        {{"run", "-p", dir.Path(), "--fps", "inf"}, "not in range 0.01 to 1000"},
        {{"run", "-p", dir.Path(), "--fps", "-inf"}, "not in range 0.01 to 1000"},
        {{"run", "-p", dir.Path(), "--fps", "0"}, "not in range 0.01 to 1000"},
        {{"run", "-p", dir.Path(), "--fps", "1001"}, "not in range 0.01 to 1000"},
        {{"run", "-p", dir.Path(), "--fps", "ten"}, "not in range 0.01 to 1000"},
        // A size is digits, 'x', digits and nothing else, each side in range.
        {{"run", "-p", dir.Path(), "--size", "+5x5"}, "--size: expected WIDTHxHEIGHT"},
        {{"run", "-p", dir.Path(), "--size", " 5x5"}, "--size: expected WIDTHxHEIGHT"},
        {{"run", "-p", dir.Path(), "--size", "5x 5"}, "--size: expected WIDTHxHEIGHT"},
        {{"run", "-p", dir.Path(), "--size", "5x5 "}, "--size: expected WIDTHxHEIGHT"},
        {{"run", "-p", dir.Path(), "--size", "5x5x5"}, "--size: expected WIDTHxHEIGHT"},
        {{"run", "-p", dir.Path(), "--size", "5X5"}, "--size: expected WIDTHxHEIGHT"},
        {{"run", "-p", dir.Path(), "--size", "x5"}, "--size: expected WIDTHxHEIGHT"},
        {{"run", "-p", dir.Path(), "--size", "5x"}, "--size: expected WIDTHxHEIGHT"},
        {{"run", "-p", dir.Path(), "--size", "0x5"}, "--size: expected WIDTHxHEIGHT"},
        {{"run", "-p", dir.Path(), "--size", "5x-5"}, "--size: expected WIDTHxHEIGHT"},
        {{"run", "-p", dir.Path(), "--size", "5x99999999999999999999"},
         "--size: expected WIDTHxHEIGHT"},
        {{"view"}, "--plugins"},
        {{"view", "-p", dir.Path(), "--story", ""}, "--story: the story's id or name is empty"},
        {{"view", "-p", dir.Path(), "--size", "5x"}, "--size: expected WIDTHxHEIGHT"},
        {{"run", "-p", dir.Path(), "--flythrough", "", "--frames", dir.Path()},
         "--flythrough: the story's id or name is empty"},
        {{"stories"}, "--load"},
        {{"run", "-p", dir.Path(), "--samples", "17"}, "--samples"},
        {{"run", "-p", dir.Path(), "--samples", "-1"}, "--samples"},
        {{"run", "-p", dir.Path(), "--samples", "four"}, "--samples"},
        {{"stories", "--load", dir.File("missing.tvxp")}, "no such file"},
    };
    for (const auto& c : cases) {
        const Parsed p = Parse(c.args);
        std::string line;
        for (const std::string& a : c.args) {
            // Joined only for the failure messages, so that a failing row can be told from the
            // others.
            line += a + " ";
        }
        EXPECT_FALSE(p.goOn) << line;
        EXPECT_EQ(p.exitCode, 2) << line;
        EXPECT_NE(p.errors.find(c.says), std::string::npos) << line << "-> " << p.errors;
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the message begins with the prefix.
        EXPECT_EQ(p.errors.rfind("appsys-host: error: ", 0), 0u) << line << "-> " << p.errors;
    }
}

} // namespace
} // namespace TAVRO::Test

namespace TAVRO::Test {
namespace {

// An output that is the same file as an input or another output, by whatever path, link or
// spelling, is refused before anything runs; saving back to the loaded project is not a clash.
TEST(CommandLine, AnOutputThatWouldDestroyAnInputOrAnotherOutputIsRefused) {
    TAVRO::Test::ScratchDirectory dir;
    namespace fs = std::filesystem;
    TAVRO::Test::WriteWholeFile(dir.File("q.tvxp"), {1});
    // Lies in the folder that is passed as the plug-in directory, so saving over it is a clash
    // although no option names this file.
    TAVRO::Test::WriteWholeFile(dir.File("TAVRO.APP"), {});
    fs::create_directory(dir.File("frames"));
    fs::create_directory(dir.File("sub"));
    // Carries the name of a frame that a flythrough writes, so loading it while writing frames to
    // that folder would destroy the input.
    TAVRO::Test::WriteWholeFile(dir.File("frames/frame-00003.png"), {2});
    fs::create_symlink(dir.File("q.tvxp"), dir.File("link.png"));
    // A hard link has no target to follow and its path differs from the project's, so comparing
    // resolved paths would not reveal the clash; the files themselves have to be compared.
    fs::create_hard_link(dir.File("q.tvxp"), dir.File("hard.png"));
    // The opposite case: neither the link's target nor the save target exists yet, so there are no
    // files to compare and only the place the link leads to shows that both outputs are one.
    fs::create_symlink(dir.File("new.png"), dir.File("dangling.png"));
    const std::string story = "{0A1B2C3D-0000-4000-8000-00000000ABCD}";
    const std::string& p = dir.Path();
    const std::vector<std::string> run = {"run", "-p", p};
    // Appends to a copy of the base arguments, so the cases do not affect each other. The base
    // makes the scratch folder itself the plug-in directory.
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = run;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // In the frames folder only the names a flythrough writes are a clash: frame-00003.png and
    // contact-sheet.png are refused, while other.png is accepted. The two accepted rows also save
    // back to the loaded project, once directly and once through a link.
    const struct {
        std::vector<std::string> args;
        const char* says; // "" when the command line is accepted
    } cases[] = {
        {with({"-l", p + "/q.tvxp", "--picture", p + "/q.tvxp"}), "--picture"},
        {with({"-l", p + "/q.tvxp", "--picture", p + "/link.png"}), "same file as --load"},
        {with({"-l", p + "/q.tvxp", "--picture", p + "/hard.png"}), "same file as --load"},
        {with({"-l", p + "/q.tvxp", "--picture", p + "/sub/../q.tvxp"}), "same file as --load"},
        {with({"--picture", p + "/new.png", "-s", p + "/sub/../new.png"}), "same file as"},
        {with({"--picture", p + "/dangling.png", "-s", p + "/new.png"}), "same file as"},
        {with({"-s", p + "/TAVRO.APP"}), "same file as the program plug-in list"},
        {with({"-l", p + "/frames/frame-00003.png", "--flythrough", story, "--frames",
               p + "/frames"}),
         "lies in the frames folder"},
        {with({"--picture", p + "/frames/contact-sheet.png", "--flythrough", story, "--frames",
               p + "/frames/"}),
         "lies in the frames folder"},
        {with({"-l", p + "/q.tvxp", "--flythrough", story, "--frames", p + "/q.tvxp"}),
         "same file as --load"},
        {with({"-l", p + "/q.tvxp", "-s", p + "/link.png"}), ""},
        {with({"-l", p + "/q.tvxp", "--picture", p + "/frames/other.png", "--flythrough", story,
               "--frames", p + "/frames", "-s", p + "/q.tvxp"}),
         ""},
    };
    for (const auto& c : cases) {
        const Parsed parsed = Parse(c.args);
        std::string line;
        for (const std::string& a : c.args) {
            line += a + " ";
        }
        // An empty text marks a row that has to be accepted, and skipping the rest keeps the
        // refusal checks away from it.
        if (*c.says == '\0') {
            EXPECT_TRUE(parsed.goOn) << line << parsed.errors;
            continue;
        }
        EXPECT_FALSE(parsed.goOn) << line;
        // The status for a clash is the same 2 as for a mistyped option, so a calling script needs
        // only one check.
        EXPECT_EQ(parsed.exitCode, 2) << line;
        EXPECT_NE(parsed.errors.find(c.says), std::string::npos) << line << parsed.errors;
        EXPECT_EQ(parsed.errors.rfind("appsys-host: error: ", 0), 0u) << line << parsed.errors;
    }
}

} // namespace
} // namespace TAVRO::Test
