// The load report: one record per listed line and per unloaded plug-in, readable without parsing
// texts; long lines; libraries beside an application plug-in; plug-in information in the file.

#include "app/ListFileReader.h"
#include "app/LoaderFixture.h"
#include "app/ScopedConfigDir.h"
#include "support/LargestAllocation.h"

#include <TAVRO/APP/PluginHelper.h>
#include <TAVRO/PLATFORM/ModuleFile.h>

#include <algorithm>
#include <filesystem>

namespace TAVRO::Test {
namespace {

using Platform::PluginListKind;
using Platform::PluginReport;
using Platform::PluginState;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Return;

using LoadReport = LoaderFixture;

// Every outcome of a listed line, as a host reads it: line, name, path tried, state, version,
// the loader's own text and the system's reason.
TEST_F(LoadReport, EveryListedLineHasItsRecord) {
    sandbox_.AddPlugin("good", "good.so");
    sandbox_.AddPlugin("version115", "old.so");
    sandbox_.AddPlugin("refuses_version", "mute.so");
    sandbox_.AddPlugin("refuses_init", "shy.so");
    sandbox_.AddPlugin("refuses_table", "cold.so");
    sandbox_.AddPlugin("no_entry_point", "plain.so");
    sandbox_.AddPlugin("refuses_unload", "stay.so");
    sandbox_.WriteFile("junk.so", "not a shared library");
    sandbox_.WriteFile("TAVRO.APP", "good.so\nold.so\n// note\nmute.so\nshy.so\ncold.so\n"
                                    "plain.so\njunk.so\ngone.so\nstay.so\ngood.so\n");
    EXPECT_CALL(host_, GetLastErrorText()).WillOnce(Return("bad ELF header"));

    EXPECT_FALSE(manager_.LoadProgramPlugins());
    EXPECT_FALSE(manager_.UnloadProgramPlugins());

    struct Row {
        int line;
        std::string name;
        PluginState state;
        int32_t version;
        std::string detail;
        bool operator==(const Row& o) const {
            return line == o.line && name == o.name && state == o.state && version == o.version &&
                   detail == o.detail;
        }
    };
    std::vector<Row> rows;
    for (const PluginReport& r : channels_.PluginReports()) {
        EXPECT_EQ(r.list, PluginListKind::Program);
        EXPECT_EQ(r.listPath, sandbox_.Path("TAVRO.APP"));
        EXPECT_EQ(r.path, sandbox_.Path(r.name));
        rows.push_back(Row{r.line, r.name, r.state, r.version, r.detail});
    }
    const std::vector<Row> expected{
        {1, "good.so", PluginState::Loaded, 116, ""},
        {2, "old.so", PluginState::VersionDiffers, 115, ""},
        {4, "mute.so", PluginState::VersionRefused, 116, ""},
        {5, "shy.so", PluginState::InitRefused, 116, ""},
        {6, "cold.so", PluginState::SystemRefused, 116, ""},
        {7, "plain.so", PluginState::NoEntryPoint, 0, ""},
        {8, "junk.so", PluginState::LoadFailed, 0, "bad ELF header"},
        {9, "gone.so", PluginState::Missing, 0, ""},
        {10, "stay.so", PluginState::Loaded, 116, ""},
        {11, "good.so", PluginState::AlreadyListed, 116, ""},
        {1, "good.so", PluginState::Unloaded, 116, ""},
        {10, "stay.so", PluginState::UnloadRefused, 116, ""},
    };
    EXPECT_TRUE(rows == expected);
    for (const PluginReport& r : channels_.PluginReports()) {
        if (r.state == PluginState::Missing) {
            EXPECT_EQ(r.text, "\nTVXAPP程序: " + sandbox_.Path("gone.so") + "文件不存在!");
        }
        if (r.state == PluginState::NoEntryPoint) {
            EXPECT_EQ(r.text, "\nTVXAPP程序: " + sandbox_.Path("plain.so") + "文件格式无效!");
        }
    }
}

TEST_F(LoadReport, ThrowingPluginIsReportedWithTheExceptionsText) {
    sandbox_.AddPlugin("throws_init", "t.so");
    sandbox_.WriteFile("TAVRO.APP", "t.so\n");

    EXPECT_ANY_THROW(manager_.LoadProgramPlugins());

    ASSERT_EQ(channels_.PluginReports().size(), 1u);
    EXPECT_EQ(channels_.PluginReports()[0].state, PluginState::Threw);
    EXPECT_EQ(channels_.PluginReports()[0].detail, "test plug-in: init failed");
}

// A module that the system keeps in memory after the loader freed it (here one linked with
// -z nodelete) is reported as such, with the reason, instead of as unloaded.
TEST_F(LoadReport, AModuleTheSystemKeepsMappedIsReportedAsStayedLoaded) {
    sandbox_.AddPlugin("stays_mapped", "kept.so");
    sandbox_.WriteFile("TAVRO.APP", "kept.so\n");

    EXPECT_TRUE(manager_.LoadProgramPlugins());
    EXPECT_TRUE(manager_.UnloadProgramPlugins());

    ASSERT_EQ(channels_.PluginReports().size(), 2u);
    EXPECT_EQ(channels_.PluginReports()[0].state, PluginState::Loaded);
    const PluginReport& unloaded = channels_.PluginReports()[1];
    EXPECT_EQ(unloaded.state, PluginState::StayedLoaded);
    EXPECT_EQ(unloaded.path, sandbox_.Path("kept.so"));
    EXPECT_THAT(unloaded.detail, HasSubstr("keeps the module in memory"));
}

TEST_F(LoadReport, UnreadableListIsReportedAsLineZero) {
    EXPECT_FALSE(manager_.LoadProgramPlugins());
    ASSERT_EQ(channels_.PluginReports().size(), 1u);
    EXPECT_EQ(channels_.PluginReports()[0].state, PluginState::ListUnreadable);
    EXPECT_EQ(channels_.PluginReports()[0].line, 0);
    EXPECT_EQ(channels_.PluginReports()[0].path, sandbox_.Path("TAVRO.APP"));
}

// A line longer than a path can be is reported invalid, and reading it costs a small buffer, not
// the line: here 8 MiB of name, which the loader used to hold whole (and more than once).
TEST_F(LoadReport, OverlongLineIsInvalidWithoutBeingReadWhole) {
    sandbox_.AddPlugin("good", "g.so");
    sandbox_.WriteFile("TAVRO.APP", std::string(8u << 20, 'x') + "\n// " +
                                        std::string(1u << 20, 'y') + "\ng.so\n");
    ResetLargestAllocation();

    EXPECT_TRUE(manager_.LoadProgramPlugins());

    EXPECT_LT(LargestAllocation(), std::size_t{1} << 20);
    ASSERT_EQ(channels_.PluginReports().size(), 2u);
    EXPECT_EQ(channels_.PluginReports()[0].state, PluginState::InvalidLine);
    EXPECT_EQ(channels_.PluginReports()[0].line, 1);
    EXPECT_EQ(channels_.PluginReports()[1].state, PluginState::Loaded) << "the comment is skipped";
    EXPECT_EQ(channels_.PluginReports()[1].line, 3);
    EXPECT_EQ(Calls(), Join({Accepted("g"), {"g ALLLOADED"}}));
}

// A list is read only up to its limits, whatever it holds: so many names, or so many bytes (a
// list of a million names held 1.25 GB of reports). What follows is reported, not read.
TEST_F(LoadReport, AListIsReadOnlyUpToItsLimits) {
    sandbox_.AddPlugin("good", "g.so");
    std::string names;
    for (int i = 0; i <= TAVRO::APP::ListFileReader::kMaxListedNames; ++i) {
        names += "m" + std::to_string(i) + ".so\n";
    }
    const std::string comments(TAVRO::APP::ListFileReader::kMaxListBytes / 2, '/');
    const struct {
        const char* what;
        std::string list;
        std::size_t loadedOrMissing; // lines reported before the list's own report
        int firstNotRead;
        const char* says;
    } cases[] = {
        {"too many names", names + "g.so\n", TAVRO::APP::ListFileReader::kMaxListedNames,
         TAVRO::APP::ListFileReader::kMaxListedNames + 1, "names more than 10000 modules"},
        {"too many bytes", comments + "\n" + comments + "\ng.so\n", 0, 2, "longer than 16 MiB"},
        {"one endless line", std::string(TAVRO::APP::ListFileReader::kMaxListBytes + 10, 'x'), 0, 1,
         "longer than 16 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sandbox_.WriteFile("TAVRO.APP", c.list);
        channels_.Clear();
        ResetLargestAllocation();

        EXPECT_FALSE(manager_.LoadProgramPlugins());

        if (c.loadedOrMissing == 0) {
            EXPECT_LT(LargestAllocation(), std::size_t{1} << 20) << "the list is not held";
        }
        ASSERT_EQ(channels_.PluginReports().size(), c.loadedOrMissing + 1);
        const PluginReport& last = channels_.PluginReports().back();
        EXPECT_EQ(last.state, PluginState::ListTooLong);
        EXPECT_EQ(last.line, c.firstNotRead);
        EXPECT_THAT(last.detail, HasSubstr(c.says));
        EXPECT_EQ(Calls(), std::vector<std::string>{}) << "g.so after the limit is not loaded";
        EXPECT_TRUE(manager_.UnloadProgramPlugins());
    }
}

// An application plug-in finds the library placed beside it in <ConfigDir>/plugin/, though it
// has no run path: the loader loads it from there first. As a program plug-in, where no search
// directory of its own applies, the same module fails, and the text names the path tried and
// the library missing.
TEST_F(LoadReport, ApplicationPluginFindsTheLibraryBesideIt) {
    ScopedConfigDir configDir;
    configDir.Set(sandbox_.Path("config"));
    sandbox_.AddPlugin("needs_dependency", "config/plugin/n.so");
    sandbox_.WriteFile("config/TAVRO.APP", "n.so\n");
    const std::string dependency = "libtavro_test_plugin_dependency.so";
    std::filesystem::copy_file(std::filesystem::path(TestPluginFile("good")).parent_path() /
                                   dependency,
                               sandbox_.Path("config/plugin/" + dependency));

    ON_CALL(host_, GetLastErrorText()).WillByDefault([] { return Platform::LastModuleError(); });
    EXPECT_TRUE(manager_.LoadAppPlugins());
    EXPECT_THAT(Calls("config/plugin"),
                ElementsAre("n ATTACH", "n VERSION 116", "n INIT", "n SETSYSTEM", "n ALLLOADED"));
    EXPECT_TRUE(manager_.UnloadAppPlugins());

    Platform::SetModuleSearchDirectory(sandbox_.Dir());
    sandbox_.AddPlugin("needs_dependency", "n.so");
    sandbox_.WriteFile("TAVRO.APP", "n.so\n");
    channels_.Clear();
    EXPECT_FALSE(manager_.LoadProgramPlugins());
    ASSERT_EQ(channels_.PluginReports().size(), 1u);
    EXPECT_EQ(channels_.PluginReports()[0].state, PluginState::LoadFailed);
    EXPECT_THAT(channels_.PluginReports()[0].detail, HasSubstr(sandbox_.Path("n.so")));
    EXPECT_THAT(channels_.PluginReports()[0].detail, HasSubstr(dependency));
}

// What the helper's definition records is read from the file, without loading it.
TEST(PluginInfoSection, IsReadFromTheFileWithoutLoadingIt) {
    const std::string path = TestPluginFile("helper_handle_listener");
    std::string info;
    ASSERT_TRUE(Platform::ReadModuleSection(path, TAVRO_APP_PLUGIN_INFO_SECTION, 4096, info));
    EXPECT_EQ(info, std::string("TAVRO-PLUGIN-INFO 1\nname=helper test plug-in\nversion=2.5\n"
                                "description=A plug-in for the loader's tests\n"
                                "services=IMessage\n") +
                        '\0');
    EXPECT_FALSE(Platform::IsModuleFileLoaded(path));
    EXPECT_FALSE(Platform::ReadModuleSection(TestPluginFile("good"), TAVRO_APP_PLUGIN_INFO_SECTION,
                                             4096, info))
        << "a plug-in without the helper's definition has none";

    std::vector<std::string> needed;
    ASSERT_TRUE(Platform::ReadNeededLibraries(TestPluginFile("needs_dependency"), needed));
    EXPECT_NE(std::find(needed.begin(), needed.end(), "libtavro_test_plugin_dependency.so"),
              needed.end());
}

} // namespace
} // namespace TAVRO::Test
