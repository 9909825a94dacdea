// What `appsys-host plugins` tells about each listed plug-in, worked out from the loader's own
// reports while the real manager loads the built test plug-ins.

#include "app/PluginSandbox.h"

#include "host/program/HostConsole.h"
#include "host/program/ListedPlugins.h"
#include "host/program/ReferenceHost.h"

#include <TAVRO/APP/ITVXAppManager.h>

#include <gtest/gtest.h>

#include <map>

namespace {

using TAVRO::Host::ListedPlugin;

TEST(PluginListing, ListReadingFollowsTheLoadersRules) {
    TAVRO::Test::PluginSandbox sandbox;
    sandbox.WriteFile("TAVRO.APP", "// a comment\n\n  first.so  \r\n"
                                   "second.so // not a comment here\n   // indented comment\n");
    std::vector<ListedPlugin> plugins;
    ASSERT_TRUE(TAVRO::Host::ReadPluginList(sandbox.Path("TAVRO.APP"), "/base", plugins));
    // Five lines give two entries: the comment, the blank line and the indented comment drop out,
    // and first.so loses its spaces and its carriage return.
    ASSERT_EQ(plugins.size(), 2u);
    EXPECT_EQ(plugins[0].name, "first.so");
    EXPECT_EQ(plugins[0].path, "/base/first.so");
    // Two slashes start a comment only at the beginning of a line; further on they belong to the
    // name.
    EXPECT_EQ(plugins[1].name, "second.so // not a comment here");
    EXPECT_FALSE(TAVRO::Host::ReadPluginList(sandbox.Path("missing"), "/base", plugins));
}

TEST(PluginListing, EachListedPluginIsLoadedOrHasItsReason) {
    // One entry for each outcome. gone.so is listed below but not created, and junk.so exists with
    // plain text in it.
    TAVRO::Test::PluginSandbox sandbox;
    sandbox.AddPlugin("good", "good.so");
    sandbox.AddPlugin("version115", "old.so");
    sandbox.AddPlugin("no_entry_point", "plain.so");
    sandbox.AddPlugin("refuses_init", "shy.so");
    sandbox.AddPlugin("refuses_version", "mute.so");
    sandbox.WriteFile("junk.so", "not a shared library");
    sandbox.WriteFile("TAVRO.APP",
                      "good.so\nold.so\nplain.so\nshy.so\nmute.so\njunk.so\ngone.so\n");

    TAVRO::Host::HostSettings settings;
    settings.appDirectory = sandbox.Dir();
    TAVRO::Host::CReferenceHost host(settings, TAVRO::Host::HostScene{});
    // The console has to stand before loading starts, since the reports it gathers are what the
    // outcomes are worked out from.
    TAVRO::Host::HostConsole console;
    console.SetQuiet(true);
    TAVRO::APP::ITVXAppManager* manager = TAVRO::APP::GetAppManager();
    manager->SetHost(&host);
    // One failing entry makes the whole answer false, yet the other entries are still tried, as
    // the separate outcomes below show.
    EXPECT_FALSE(manager->LoadProgramPlugins());

    std::vector<ListedPlugin> plugins;
    ASSERT_TRUE(TAVRO::Host::ReadPluginList(sandbox.Path("TAVRO.APP"), sandbox.Dir(), plugins));
    TAVRO::Host::ClassifyLoadOutcomes(console.Reports(), plugins);
    EXPECT_TRUE(manager->UnloadProgramPlugins());
    // The host is a local object, so the manager lets go of it before the test returns, and only
    // after unloading.
    manager->SetHost(nullptr);

    std::map<std::string, std::string> outcome;
    for (const ListedPlugin& plugin : plugins) {
        outcome[plugin.name] = plugin.loaded ? "loaded" : plugin.problem;
    }
    EXPECT_EQ(outcome["good.so"], "loaded");
    EXPECT_EQ(outcome["old.so"], "built for another interface version (115; this library is 116)");
    EXPECT_EQ(outcome["plain.so"], "not a plug-in: it has no TAVROAPPEntryPoint");
    EXPECT_EQ(outcome["shy.so"],
              "refused to start (APPMSG_INIT or APPMSG_SETSYSTEM answered false)");
    EXPECT_EQ(outcome["mute.so"], "refused the version question (APPMSG_VERSION answered false)");
    EXPECT_EQ(outcome["gone.so"], "missing: there is no such file");
    // The system loader's own words follow.
    EXPECT_EQ(outcome["junk.so"].rfind("could not be loaded: ", 0), 0u) << outcome["junk.so"];
    // The system's wording differs between platforms, so the test asks just that some text follows
    // the prefix.
    EXPECT_GT(outcome["junk.so"].size(), std::string("could not be loaded: ").size());
}

// The first report's path begins with /dir/a.so and goes on with ".1"; the second one's ends in
// it. A plain text search would match both. With no report of its own, the plug-in counts as
// loaded.
TEST(PluginListing, AReportAboutAnotherPathSaysNothingAboutThisOne) {
    std::vector<ListedPlugin> plugins(1);
    plugins[0].name = "a.so";
    plugins[0].path = "/dir/a.so";
    const std::vector<std::string> reports = {
        "\nTVXAPP程序: /dir/a.so.1文件不存在!",
        "\nTVXAPP程序: /other/dir/a.so文件初始化失败!",
        "ZPL:: file=/dir/a.so",
    };
    TAVRO::Host::ClassifyLoadOutcomes(reports, plugins);
    EXPECT_TRUE(plugins[0].loaded) << plugins[0].problem;
}

} // namespace
