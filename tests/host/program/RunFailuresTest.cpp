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

// Runs appsys-host with `arguments` (no blanks or quotes in them), its output kept.
HostRun RunHost(const PluginSandbox& sandbox, const std::string& arguments) {
    const std::string out = sandbox.Path("host-output.txt");
    HostRun run;
    run.exitCode = RunProgram({"/bin/sh", "-c",
                               std::string(TAVRO_WITH_DISPLAY) + " " + TAVRO_HOST_PROGRAM + " " +
                                   arguments + " >" + out + " 2>&1"});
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
        const HostRun run = RunHost(sandbox, "run --plugins " + sandbox.Path("with") + " --load " +
                                                 project + " --new-story more --save " + project);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        for (const char* text : c.expected) {
            EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
        }
        EXPECT_EQ(run.output.find("project saved"), std::string::npos) << run.output;
        EXPECT_EQ(ReadWholeFile(project), before) << "the project file is left as it was";
    }
}

} // namespace
} // namespace TAVRO::Test
