// `appsys-host run` as a user runs it with a plug-in that fails without crashing: an exception
// in a bus handler while the project is saved, an exception at the end of loading, a problem
// reported while the project is saved. Each fails the run (exit 1), names the plug-in and its
// text, and leaves the project file byte for byte as it was.

#include "host/HostTestSupport.h"

#include "app/PluginSandbox.h"
#include "platform/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace TAVRO::Test {
namespace {

struct HostRun {
    int exitCode = -1;
    std::string output; // standard output and standard error together
};

// Runs appsys-host with `arguments` (no blanks or quotes in them), its output kept; or, without
// `host`, `arguments` as the whole command under the virtual display.
HostRun RunHost(const PluginSandbox& sandbox, const std::string& arguments, bool host = true) {
    const std::string out = sandbox.Path("host-output.txt");
    HostRun run;
    run.exitCode = RunProgram({"/bin/sh", "-c",
                               std::string(TAVRO_WITH_DISPLAY) + " " +
                                   (host ? std::string(TAVRO_HOST_PROGRAM) + " " : "") + arguments +
                                   " >" + out + " 2>&1"});
    const Bytes bytes = ReadWholeFile(out);
    run.output.assign(bytes.begin(), bytes.end());
    return run;
}

TEST(RunFailures, APluginFailureThatEndedAsSuccessFailsTheRunAndKeepsTheFile) {
    struct Case {
        const char* behaviour;
        const char* expected[2]; // texts the host's output holds
    };
    const Case cases[] = {
        {"helper_throws_before_save", {"saver: the handler of listener", "cannot store my item"}},
        {"helper_throws_allloaded", {"late.so: threw", "the end of loading broke"}},
        {"helper_reports_before_save",
         {"a plug-in reported a problem", "helper test plug-in: my item was refused"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        PluginSandbox sandbox;
        sandbox.WriteFile("none/TAVRO.APP", "");
        const std::string project = sandbox.Path("p.tvxp");
        const HostRun made = RunHost(sandbox, "run --plugins " + sandbox.Path("none") +
                                                  " --new-story tour --save " + project);
        ASSERT_EQ(made.exitCode, 0) << made.output;
        const Bytes before = ReadWholeFile(project);
        ASSERT_FALSE(before.empty());

        const std::string file =
            std::string(c.behaviour) == "helper_throws_allloaded" ? "late.so" : "saver.so";
        sandbox.AddPlugin(c.behaviour, "with/" + file);
        sandbox.WriteFile("with/TAVRO.APP", file + "\n");
        std::string command = "run --plugins " + sandbox.Path("with");
        command += " --load " + project;
        command += " --new-story more --save " + project;
        const HostRun run = RunHost(sandbox, command);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        for (const char* text : c.expected) {
            EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
        }
        EXPECT_EQ(run.output.find("project saved"), std::string::npos) << run.output;
        EXPECT_EQ(ReadWholeFile(project), before) << "the project file is left as it was";
    }
}

// The notes sample keeps one note in the file cache, which goes through a temporary file; where
// files cannot grow (a full disk, here a file-size limit of 3 KiB on the host alone) the note is
// refused at store time and the sample reports it. The project file is then left as it was,
// though the project without the note would fit.
TEST(RunFailures, ANoteRefusedWhileSavingKeepsTheOldProjectFile) {
    PluginSandbox sandbox;
    sandbox.WriteFile("none/TAVRO.APP", "");
    const std::string project = sandbox.Path("p.tvxp");
    ASSERT_EQ(
        RunHost(sandbox, "run --plugins " + sandbox.Path("none") + " --save " + project).exitCode,
        0);
    const Bytes before = ReadWholeFile(project);

    const HostRun run =
        RunHost(sandbox,
                "sh -c \"trap '' XFSZ; ulimit -f 6; exec " + std::string(TAVRO_HOST_PROGRAM) +
                    " run --plugins " + sandbox.Path("none") + " --config " + TAVRO_DEMO_DIR +
                    "/config --save " + project + "\"",
                false);

    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("notes: the project refused the note \"Site survey\""),
              std::string::npos)
        << run.output;
    // What it says it keeps is what the project took.
    EXPECT_NE(run.output.find("notes: keeping 2 notes in the project: \"Welcome\" and "
                              "\"Checklist\" (3 entries)\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(project + " is left as it was"), std::string::npos) << run.output;
    EXPECT_EQ(ReadWholeFile(project), before);
}

} // namespace
} // namespace TAVRO::Test
