// What appsys-host does with the plug-ins: the load report per list, the run code once to every
// loaded program plug-in with its failures named, both lists always unloaded, and the plug-in
// files read without loading them. The real manager loads the built test plug-ins.

#include "app/PluginSandbox.h"

#include "host/program/HostConsole.h"
#include "host/program/JsonText.h"
#include "host/program/PluginInspection.h"
#include "host/program/PluginLoading.h"
#include "host/reference/ReferenceHost.h"

#include <TAVRO/APP/AppPlugin.h>
#include <TAVRO/APP/AppSystemTable.h>
#include <TAVRO/APP/IError.h>
#include <TAVRO/APP/ITVXAppManager.h>
#include <TAVRO/PLATFORM/Environment.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace TAVRO::Test {
namespace {

using TAVRO::Platform::PluginState;
using testing::ElementsAre;
using testing::IsEmpty;

// The reference host without OGRE over a sandbox: program plug-ins in the sandbox, application
// plug-ins in <sandbox>/config/plugin.
class HostPlugins : public testing::Test {
protected:
    HostPlugins() {
        settings_.appDirectory = sandbox_.Dir();
        host_ = std::make_unique<TAVRO::Host::CReferenceHost>(settings_, TAVRO::Host::HostScene{});
        console_.SetQuiet(true);
        hadConfig_ = TAVRO::Platform::GetEnvironmentValue("ConfigDir", oldConfig_);
        TAVRO::Platform::SetEnvironmentValue("ConfigDir", sandbox_.Path("config"));
        session_.programList = sandbox_.Path("TAVRO.APP");
        session_.applicationList = sandbox_.Path("config/TAVRO.APP");
        TAVRO::APP::GetAppManager()->SetHost(host_.get());
    }
    ~HostPlugins() override {
        std::vector<TAVRO::Platform::PluginReport> ignored;
        TAVRO::Host::UnloadPluginLists(console_, ignored);
        TAVRO::APP::GetAppManager()->SetHost(nullptr);
        if (hadConfig_) {
            TAVRO::Platform::SetEnvironmentValue("ConfigDir", oldConfig_);
        } else {
            TAVRO::Platform::UnsetEnvironmentValue("ConfigDir");
        }
    }

    void Load() { TAVRO::Host::LoadPluginLists(session_, console_, program_, application_); }

    TAVRO::Test::PluginSandbox sandbox_;
    TAVRO::Host::HostSettings settings_;
    std::unique_ptr<TAVRO::Host::CReferenceHost> host_;
    TAVRO::Host::HostConsole console_;
    TAVRO::Host::HostSession session_;
    TAVRO::Host::LoadedList program_;
    TAVRO::Host::LoadedList application_;
    bool hadConfig_ = false;
    std::string oldConfig_;
};

// The listing comes from the load report: a failure of one line says nothing about another, a
// line naming a loaded module again is reported as such, and the run code reaches each module
// once.
TEST_F(HostPlugins, ReportPerLineAndTheRunCodeOncePerModule) {
    sandbox_.AddPlugin("good", "a.so");
    sandbox_.AddPlugin("good", "a.so.1");
    sandbox_.AddPlugin("version115", "old.so");
    sandbox_.WriteFile("TAVRO.APP", "a.so\nold.so\na.so\ngone.so\n");
    sandbox_.WriteFile("config/TAVRO.APP", "");

    Load();
    EXPECT_FALSE(program_.AllLoaded());
    std::vector<std::pair<std::string, PluginState>> states;
    for (const auto& line : program_.lines) {
        states.emplace_back(line.name, line.state);
    }
    EXPECT_THAT(states, ElementsAre(std::make_pair("a.so", PluginState::Loaded),
                                    std::make_pair("old.so", PluginState::VersionDiffers),
                                    std::make_pair("a.so", PluginState::AlreadyListed),
                                    std::make_pair("gone.so", PluginState::Missing)));
    EXPECT_EQ(TAVRO::Host::LoadedNames(program_), "a.so");
    EXPECT_EQ(TAVRO::Host::DescribeReport(program_.lines[1]),
              "old.so: version differs (version 115, this library is 116)");
    EXPECT_TRUE(application_.AllLoaded());

    sandbox_.ClearCalls();
    EXPECT_THAT(TAVRO::Host::SendRunCue(program_, false), IsEmpty());
    EXPECT_THAT(sandbox_.Calls(), ElementsAre("a RUN"));
}

// A false answer to the run code and an exception from it are failures of the run, named.
TEST_F(HostPlugins, RunCodeRefusedOrThrownIsAFailureNamingThePlugin) {
    sandbox_.AddPlugin("refuses_run", "no.so");
    sandbox_.AddPlugin("throws_run", "boom.so");
    sandbox_.AddPlugin("good", "fine.so");
    sandbox_.WriteFile("TAVRO.APP", "no.so\nboom.so\nfine.so\n");
    sandbox_.WriteFile("config/TAVRO.APP", "");
    Load();

    EXPECT_THAT(TAVRO::Host::SendRunCue(program_, true),
                ElementsAre("no.so: the run failed (the plug-in answered false to the run code)",
                            "boom.so: threw at the run code: test plug-in: run failed"));
}

// A plug-in built on the helper says why it failed: a refusal gives the reason it reported, an
// exception it kept inside its module is a throw with its text (at the table, at the end of
// loading, at the run code), and a loaded plug-in's report carries its interface version.
TEST_F(HostPlugins, PluginsSayWhyTheyFailed) {
    sandbox_.AddPlugin("helper_init_reason", "licence.so");
    sandbox_.AddPlugin("helper_system_reason", "story.so");
    sandbox_.AddPlugin("helper_throws_system", "table.so");
    sandbox_.AddPlugin("helper_throws_allloaded", "late.so");
    sandbox_.AddPlugin("helper_throws_run", "run.so");
    sandbox_.WriteFile("TAVRO.APP", "licence.so\nstory.so\ntable.so\nlate.so\nrun.so\n");
    sandbox_.WriteFile("config/TAVRO.APP", "");

    Load();
    struct Expected {
        const char* name;
        PluginState state;
        const char* detail;
    };
    const Expected expected[] = {
        {"licence.so", PluginState::InitRefused, "no licence"},
        {"story.so", PluginState::SystemRefused, "needs a story service"},
        {"table.so", PluginState::Threw, "the table broke"},
        {"late.so", PluginState::Loaded, ""},
        {"run.so", PluginState::Loaded, ""},
        {"late.so", PluginState::Threw, "the end of loading broke"},
    };
    ASSERT_EQ(program_.lines.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const TAVRO::Platform::PluginReport& line = program_.lines[i];
        EXPECT_EQ(line.name, expected[i].name) << i;
        EXPECT_EQ(line.state, expected[i].state) << line.name;
        EXPECT_EQ(line.detail, expected[i].detail) << line.name;
        EXPECT_EQ(line.version, TAVRO::APP::APP_SYSTEM_VERSION) << line.name;
    }
    EXPECT_TRUE(program_.AnyThrew());
    EXPECT_EQ(TAVRO::Host::DescribeReport(program_.lines[1]),
              "story.so: system table refused: needs a story service");
    EXPECT_EQ(TAVRO::Host::LibraryDetail(program_.lines[1]),
              " (the library: TVXAPP程序: " + sandbox_.Path("story.so") + "文件初始化失败!)");
    EXPECT_THAT(TAVRO::Host::SendRunCue(program_, false),
                ElementsAre("run.so: threw at the run code: the run broke"));
    // The reasons were reported through the error object as well.
    std::string reported;
    TAVRO::APP::GetAppManager()->GetSystem()->pError->GetError(reported, nullptr);
    EXPECT_EQ(reported, "helper test plug-in: needs a story service");
    TAVRO::APP::GetAppManager()->GetSystem()->pError->SetError("", nullptr, false);
}

// An application plug-in refusing to unload does not keep the program plug-ins loaded.
TEST_F(HostPlugins, BothListsAreUnloadedWhateverTheFirstGives) {
    sandbox_.AddPlugin("refuses_unload", "config/plugin/stay.so");
    sandbox_.AddPlugin("good", "p.so");
    sandbox_.WriteFile("TAVRO.APP", "p.so\n");
    sandbox_.WriteFile("config/TAVRO.APP", "stay.so\n");
    Load();
    ASSERT_TRUE(program_.AllLoaded());
    ASSERT_TRUE(application_.AllLoaded());
    sandbox_.ClearCalls();

    std::vector<TAVRO::Platform::PluginReport> unloaded;
    EXPECT_THAT(TAVRO::Host::UnloadPluginLists(console_, unloaded),
                ElementsAre("stay.so: unload refused"));
    EXPECT_THAT(sandbox_.Calls(), ElementsAre("p UNLOAD", "p DETACH"));
    ASSERT_EQ(unloaded.size(), 2u);
    EXPECT_EQ(unloaded[1].state, PluginState::Unloaded);
}

// An exception at load is caught by the host and names the plug-in; the plug-ins loaded before
// it still unload.
TEST_F(HostPlugins, ExceptionAtLoadNamesThePlugin) {
    sandbox_.AddPlugin("good", "a.so");
    sandbox_.AddPlugin("throws_init", "t.so");
    sandbox_.WriteFile("TAVRO.APP", "a.so\nt.so\n");
    sandbox_.WriteFile("config/TAVRO.APP", "");

    Load();

    EXPECT_EQ(program_.thrown, "t.so threw: test plug-in: init failed");
    EXPECT_FALSE(program_.AllLoaded());
    sandbox_.ClearCalls();
    std::vector<TAVRO::Platform::PluginReport> unloaded;
    EXPECT_THAT(TAVRO::Host::UnloadPluginLists(console_, unloaded), IsEmpty());
    EXPECT_THAT(sandbox_.Calls(), ElementsAre("a UNLOAD", "a DETACH"));
}

// --inspect reads what the helper's definition recorded, from the files alone.
TEST(PluginInspection, ListsTheRecordedInformationWithoutLoading) {
    TAVRO::Test::PluginSandbox sandbox;
    sandbox.AddPlugin("helper_plain_listener", "h.so");
    sandbox.AddPlugin("good", "raw.so");
    sandbox.WriteFile("notes.txt", "not a module");
    sandbox.WriteFile("fake.so", "TAVRO-PLUGIN-INFO 1\nname=fake\n");

    std::vector<TAVRO::Host::InspectedPlugin> plugins;
    ASSERT_TRUE(TAVRO::Host::InspectPluginDirectory(sandbox.Dir(), plugins));

    ASSERT_EQ(plugins.size(), 3u);
    EXPECT_EQ(plugins[0].file, "fake.so");
    EXPECT_FALSE(plugins[0].hasInfo);
    EXPECT_EQ(plugins[1].file, "h.so");
    ASSERT_TRUE(plugins[1].hasInfo);
    EXPECT_EQ(plugins[1].name, "helper test plug-in");
    EXPECT_EQ(plugins[1].version, "2.5");
    EXPECT_EQ(plugins[1].description, "A plug-in for the loader's tests");
    EXPECT_EQ(plugins[1].services, "IMessage");
    EXPECT_FALSE(plugins[2].hasInfo);
    EXPECT_THAT(sandbox.Calls(), IsEmpty()) << "nothing was loaded";
    EXPECT_FALSE(TAVRO::Host::InspectPluginDirectory(sandbox.Path("none"), plugins));
}

TEST(JsonText, EscapesQuotesBackslashesAndControlCharacters) {
    EXPECT_EQ(TAVRO::Host::JsonString("a\"b\\c\nd\x01 文件"), "\"a\\\"b\\\\c\\nd\\u0001 文件\"");
}

} // namespace
} // namespace TAVRO::Test
