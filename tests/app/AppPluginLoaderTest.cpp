/*
 * Checks how a manager loads and unloads the application plug-ins found through the "ConfigDir"
 * setting. The tests write a list file and plug-in copies into the sandbox, load through manager_,
 * then compare the plug-ins' own call log, the debug lines and the message boxes with exact
 * expected sequences. The log sits beside the modules, so it is read from "config/plugin".
 * LoaderFixture unloads whatever is still listed when a test ends.
 */
#include "app/LoaderFixture.h"
#include "app/ScopedConfigDir.h"

#include <TAVRO/APP/AppPlugin.h>
#include <TAVRO/PLATFORM/Environment.h>

namespace TAVRO::Test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Application plug-ins: list in $ConfigDir/TAVRO.APP, modules in $ConfigDir/plugin/.
class AppPluginLoader : public LoaderFixture {
protected:
    // The base class has already built sandbox_ by now, so its path can be used. The folder itself
    // appears only once a test writes a file or plug-in below it.
    AppPluginLoader() { configDir_.Set(ConfigDir()); }
    std::string ConfigDir() const { return sandbox_.Path("config"); }
    std::string PluginDir() const { return sandbox_.Path("config/plugin"); }

    ScopedConfigDir configDir_;
};

TEST_F(AppPluginLoader, LoadsFromThePluginFolderTracingEachPathAndSettingTheSearchDirectory) {
    sandbox_.AddPlugin("good", "config/plugin/p.so");
    sandbox_.AddPlugin("good", "config/plugin/q.so");
    sandbox_.WriteFile("config/TAVRO.APP", "p.so\n// q.so\nabsent.so\nq.so\n");
    // A nonzero mode is set first, so that the zero checked at the end must come from the load.
    Platform::SetProcessErrorMode(3);

    EXPECT_TRUE(manager_.LoadAppPlugins());

    EXPECT_EQ(Calls("config/plugin"),
              Join({Accepted("p"), Accepted("q"), {"p ALLLOADED", "q ALLLOADED"}}));
    // The path is traced for absent.so too, so a trace line does not mean that the file exists.
    // The commented "// q.so" line leaves no trace, and q.so appears once, from the last line of
    // the list.
    EXPECT_THAT(channels_.DebugLines(), ElementsAre("ZPL:: file=" + PluginDir() + "/p.so",
                                                    "ZPL:: file=" + PluginDir() + "/absent.so",
                                                    "ZPL:: file=" + PluginDir() + "/q.so"));
    EXPECT_THAT(BoxTexts(),
                ElementsAre("\nTVXAPP程序: " + PluginDir() + "/absent.so" + "文件不存在!"));
    // The directory set from the plug-in folder ends in a separator, unlike the host directory
    // expected in the next test.
    EXPECT_EQ(Platform::GetModuleSearchDirectory(), PluginDir() + "/");
    EXPECT_EQ(Platform::GetProcessErrorMode(), 0u);
}

// Without a plugin folder the second search directory cannot be set: that is written as debug
// text and the host directory stays the search directory.
TEST_F(AppPluginLoader, MissingPluginFolderKeepsTheHostDirectoryAsSearchDirectory) {
    // Writing the list creates "config" but not "config/plugin", which is the state this test
    // needs. The listed p.so is therefore missing as well, and the load still returns true.
    sandbox_.WriteFile("config/TAVRO.APP", "p.so\n");

    EXPECT_TRUE(manager_.LoadAppPlugins());

    EXPECT_THAT(channels_.DebugLines(), ElementsAre("ZPL:: CTVXAppManagerImp set dll dir fail",
                                                    "ZPL:: file=" + PluginDir() + "/p.so"));
    EXPECT_EQ(Platform::GetModuleSearchDirectory(), sandbox_.Dir());
}

TEST_F(AppPluginLoader, LoadFailureIsWrittenAsDebugTextBeforeTheBox) {
    sandbox_.WriteFile("config/plugin/junk.so", "not a shared library");
    sandbox_.WriteFile("config/TAVRO.APP", "junk.so\n");
    // WillOnce also demands that the host is asked for the error text exactly once.
    EXPECT_CALL(host_, GetLastErrorText()).WillOnce(testing::Return("bad ELF header"));

    EXPECT_FALSE(manager_.LoadAppPlugins());

    const std::string text =
        "\nTVXAPP程序: " + PluginDir() + "/junk.so" + "文件加载失败 bad ELF header!";
    // A module that fails to load is reported on both channels with the same text, whereas the
    // missing file in the first test reaches only the box.
    EXPECT_THAT(channels_.DebugLines(),
                ElementsAre("ZPL:: file=" + PluginDir() + "/junk.so", text));
    EXPECT_THAT(BoxTexts(), ElementsAre(text));
}

TEST_F(AppPluginLoader, MissingListFileFails) {
    sandbox_.AddPlugin("good", "config/plugin/p.so");
    // The module is in place but "config/TAVRO.APP" is not, so the false result and empty log show
    // that the folder is not searched for unlisted plug-ins.
    EXPECT_FALSE(manager_.LoadAppPlugins());
    EXPECT_THAT(Calls("config/plugin"), IsEmpty());
}

// With "ConfigDir" unset, or set to the empty text (which names no directory, not the root),
// the application plug-ins are unloaded and nothing else happens.
TEST_F(AppPluginLoader, ConfigDirUnsetOrEmptyUnloadsTheApplicationPluginsAndSucceeds) {
    sandbox_.AddPlugin("good", "config/plugin/p.so");
    sandbox_.WriteFile("config/TAVRO.APP", "p.so\n");
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty" : "unset");
        // Each round sets the directory and loads again, because the round before left it unset
        // and its plug-in unloaded. Without a loaded plug-in there would be no UNLOAD to observe.
        configDir_.Set(ConfigDir());
        ASSERT_TRUE(manager_.LoadAppPlugins());
        // Dropping the load's own events and trace lines leaves only what the second call causes.
        sandbox_.ClearCalls("config/plugin");
        channels_.Clear();
        if (empty) {
            configDir_.Set("");
        } else {
            configDir_.Unset();
        }

        EXPECT_TRUE(manager_.LoadAppPlugins());

        EXPECT_THAT(Calls("config/plugin"), ElementsAre("p UNLOAD", "p DETACH"));
        EXPECT_THAT(channels_.DebugLines(), IsEmpty()) << "no list was read";
        EXPECT_THAT(channels_.Boxes(), IsEmpty());
    }
}

// The two sets are independent: program loading leaves application plug-ins alone, and
// SendPluginMessage never reaches an application plug-in, even by its exact path.
TEST_F(AppPluginLoader, ApplicationPluginsAreApartFromProgramPluginsAndMessages) {
    sandbox_.AddPlugin("good", "config/plugin/p.so");
    sandbox_.WriteFile("config/TAVRO.APP", "p.so\n");
    // An empty program list lets LoadProgramPlugins succeed; with no list file it would return
    // false.
    sandbox_.WriteFile("TAVRO.APP", "");
    ASSERT_TRUE(manager_.LoadAppPlugins());
    sandbox_.ClearCalls("config/plugin");

    EXPECT_TRUE(manager_.LoadProgramPlugins());
    EXPECT_TRUE(manager_.UnloadProgramPlugins());
    // The "good" plug-in answers true to message 100 when it is reached, as the program loader's
    // tests show, so false here means that it was not found.
    APP::AppPluginMessage message{100, nullptr};
    EXPECT_FALSE(manager_.SendPluginMessage(PluginDir() + "/p.so", &message));
    EXPECT_THAT(Calls("config/plugin"), IsEmpty());

    // The UNLOAD received now proves that the plug-in stayed listed through the program load and
    // unload above.
    EXPECT_TRUE(manager_.UnloadAppPlugins());
    EXPECT_THAT(Calls("config/plugin"), ElementsAre("p UNLOAD", "p DETACH"));
}

} // namespace
} // namespace TAVRO::Test
