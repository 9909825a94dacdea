#include "app/AppSysLibApp.h"
#include "app/LoaderFixture.h"

#include <TAVRO/APP/AppPlugin.h>
#include <TAVRO/PLATFORM/Environment.h>

#include <stdexcept>

namespace TAVRO::Test {
namespace {

using testing::_;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Return;

using ProgramPluginLoader = LoaderFixture;

// Comment lines, blank lines and surrounding white space are skipped; the plug-ins go through
// version, init and table in list order and are told all-loaded after the whole list.
TEST_F(ProgramPluginLoader, LoadsListedPluginsInOrderThenTellsThemAllLoaded) {
    sandbox_.AddPlugin("good", "a.so");
    sandbox_.AddPlugin("good", "b.so");
    sandbox_.WriteFile("TAVRO.APP", "  a.so  \n\n// b.so\n   // indented comment\n\tb.so\r\n\n");
    Platform::SetProcessErrorMode(7);

    EXPECT_TRUE(manager_.LoadProgramPlugins());

    EXPECT_EQ(Calls(), Join({Accepted("a"), Accepted("b"), {"a ALLLOADED", "b ALLLOADED"}}));
    EXPECT_THAT(channels_.Boxes(), IsEmpty());
    EXPECT_THAT(channels_.DebugLines(), IsEmpty());
    EXPECT_EQ(Platform::GetProcessErrorMode(), 0u);
}

struct RefusalCase {
    const char* behaviour;
    std::vector<std::string> eventsAfterAttach; // of the refused plug-in "x"
    std::string debugTextAfterPath;             // the debug text is "\nTVXAPP程序: <path>" + this
};

class ProgramPluginRefusal : public LoaderFixture,
                             public testing::WithParamInterface<RefusalCase> {};

// A module that fails after loading is freed at once, reported on the debug channel only, makes
// the result false, and does not stop the next plug-in.
TEST_P(ProgramPluginRefusal, IsFreedAndReportedWhileTheRestLoad) {
    const RefusalCase& c = GetParam();
    sandbox_.AddPlugin(c.behaviour, "x.so");
    sandbox_.AddPlugin("good", "g.so");
    sandbox_.WriteFile("TAVRO.APP", "x.so\ng.so\n");

    EXPECT_FALSE(manager_.LoadProgramPlugins());

    std::vector<std::string> expected{"x ATTACH"};
    for (const std::string& event : c.eventsAfterAttach) {
        expected.push_back("x " + event);
    }
    expected.push_back("x DETACH");
    EXPECT_EQ(Calls(), Join({expected, Accepted("g"), {"g ALLLOADED"}}));
    EXPECT_THAT(channels_.DebugLines(),
                ElementsAre("\nTVXAPP程序: " + sandbox_.Path("x.so") + c.debugTextAfterPath));
    EXPECT_THAT(channels_.Boxes(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    EachRefusal, ProgramPluginRefusal,
    testing::Values(
        RefusalCase{"version115", {"VERSION 116"}, "文件版本<115>和系统版本<116>不匹配!"},
        RefusalCase{"refuses_version", {"VERSION 116"}, "文件版本<116>和系统版本<116>匹配时出错!"},
        RefusalCase{"refuses_init", {"VERSION 116", "INIT"}, "文件初始化失败!"},
        RefusalCase{"refuses_table", {"VERSION 116", "INIT", "SETSYSTEM"}, "文件初始化失败!"},
        RefusalCase{"no_entry_point", {}, "文件格式无效!"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.behaviour; });

// A name followed by " // note" is taken whole, so the file is missing: a message box names it,
// captioned with the library's name, and the result stays true.
TEST_F(ProgramPluginLoader, MissingFileIsShownInABoxWithoutFailingTheLoad) {
    sandbox_.AddPlugin("good", "a.so");
    sandbox_.WriteFile("TAVRO.APP", "a.so // the viewer\nabsent.so\n");

    EXPECT_TRUE(manager_.LoadProgramPlugins());

    EXPECT_THAT(BoxTexts(),
                ElementsAre("\nTVXAPP程序: " + sandbox_.Path("a.so // the viewer") + "文件不存在!",
                            "\nTVXAPP程序: " + sandbox_.Path("absent.so") + "文件不存在!"));
    for (const auto& box : channels_.Boxes()) {
        EXPECT_EQ(box.caption, APP::AppSysLibApp::Instance().ApplicationName());
        EXPECT_EQ(box.style, Platform::MessageBoxStyle::Ok);
    }
    EXPECT_EQ(APP::AppSysLibApp::Instance().ApplicationName(), "test_app_loader");
    EXPECT_THAT(Calls(), IsEmpty());
}

// A NUL byte inside a list line: the file system would see only "a.so", which exists, but the
// line names "a.so<NUL>.bak", which cannot exist. It is reported missing and nothing is loaded.
TEST_F(ProgramPluginLoader, NameWithANulByteIsMissingNotTheFileBeforeTheNul) {
    sandbox_.AddPlugin("good", "a.so");
    const std::string name("a.so\0.bak", 9);
    sandbox_.WriteFile("TAVRO.APP", name + "\n");

    EXPECT_TRUE(manager_.LoadProgramPlugins());

    EXPECT_THAT(BoxTexts(), ElementsAre("\nTVXAPP程序: " + sandbox_.Path(name) + "文件不存在!"));
    EXPECT_THAT(Calls(), IsEmpty());
}

// A listed file that is not a loadable module: the box carries the host's error text, the
// result is false, and the next plug-in still loads.
TEST_F(ProgramPluginLoader, ModuleThatCannotBeLoadedIsShownWithTheHostsErrorText) {
    sandbox_.WriteFile("junk.so", "not a shared library");
    sandbox_.AddPlugin("good", "g.so");
    sandbox_.WriteFile("TAVRO.APP", "junk.so\ng.so\n");
    EXPECT_CALL(host_, GetLastErrorText()).WillOnce(Return("bad ELF header"));

    EXPECT_FALSE(manager_.LoadProgramPlugins());

    EXPECT_THAT(BoxTexts(), ElementsAre("\nTVXAPP程序: " + sandbox_.Path("junk.so") +
                                        "文件加载失败 bad ELF header!"));
    EXPECT_EQ(Calls(), Join({Accepted("g"), {"g ALLLOADED"}}));
}

TEST_F(ProgramPluginLoader, ListFileMissingEmptyOrOnlyCommentsLoadsNothing) {
    EXPECT_FALSE(manager_.LoadProgramPlugins()) << "no list file";

    sandbox_.WriteFile("TAVRO.APP", "");
    EXPECT_TRUE(manager_.LoadProgramPlugins()) << "empty list file";

    sandbox_.WriteFile("TAVRO.APP", "\n  \n// a.so\n//\n");
    EXPECT_TRUE(manager_.LoadProgramPlugins()) << "only comments";

    EXPECT_THAT(Calls(), IsEmpty());
    EXPECT_THAT(channels_.Boxes(), IsEmpty());
}

TEST_F(ProgramPluginLoader, FailsWithoutHostOrAppDirectory) {
    sandbox_.AddPlugin("good", "a.so");
    sandbox_.WriteFile("TAVRO.APP", "a.so\n");

    EXPECT_CALL(host_, GetAppDirectory(_)).WillOnce(Return(false));
    EXPECT_FALSE(manager_.LoadProgramPlugins());

    manager_.SetHost(nullptr);
    APP::AppPluginMessage message{100, nullptr};
    EXPECT_FALSE(manager_.LoadProgramPlugins());
    EXPECT_FALSE(manager_.LoadAppPlugins());
    EXPECT_FALSE(manager_.SendPluginMessage(sandbox_.Path("a.so"), &message));
    EXPECT_THAT(Calls(), IsEmpty());
}

// Loading again first unloads every plug-in of the earlier load.
TEST_F(ProgramPluginLoader, ReloadSendsUnloadToTheEarlierPluginsFirst) {
    sandbox_.AddPlugin("good", "a.so");
    sandbox_.AddPlugin("good", "b.so");
    sandbox_.WriteFile("TAVRO.APP", "a.so\nb.so\n");
    ASSERT_TRUE(manager_.LoadProgramPlugins());
    sandbox_.ClearCalls();

    EXPECT_TRUE(manager_.LoadProgramPlugins());

    EXPECT_EQ(Calls(), Join({{"a UNLOAD", "a DETACH", "b UNLOAD", "b DETACH"},
                             Accepted("a"),
                             Accepted("b"),
                             {"a ALLLOADED", "b ALLLOADED"}}));
}

// A plug-in that refuses to unload stays in memory but leaves the list: it gets nothing more.
TEST_F(ProgramPluginLoader, PluginRefusingUnloadStaysLoadedButIsNoLongerListed) {
    sandbox_.AddPlugin("refuses_unload", "r.so");
    sandbox_.AddPlugin("good", "g.so");
    sandbox_.WriteFile("TAVRO.APP", "r.so\ng.so\n");
    ASSERT_TRUE(manager_.LoadProgramPlugins());
    sandbox_.ClearCalls();

    EXPECT_FALSE(manager_.UnloadProgramPlugins());
    EXPECT_THAT(Calls(), ElementsAre("r UNLOAD", "g UNLOAD", "g DETACH"));
    EXPECT_THAT(channels_.DebugLines(),
                ElementsAre("\nTVXAPP程序: " + sandbox_.Path("r.so") + "文件卸载失败!"));

    sandbox_.ClearCalls();
    APP::AppPluginMessage message{100, nullptr};
    EXPECT_FALSE(manager_.SendPluginMessage(sandbox_.Path("r.so"), &message));
    EXPECT_TRUE(manager_.UnloadProgramPlugins());
    EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(ProgramPluginLoader, ExceptionAtAllLoadedDoesNotStopTheOthers) {
    sandbox_.AddPlugin("good", "a.so");
    sandbox_.AddPlugin("throws_allloaded", "t.so");
    sandbox_.AddPlugin("good", "b.so");
    sandbox_.WriteFile("TAVRO.APP", "a.so\nt.so\nb.so\n");

    EXPECT_TRUE(manager_.LoadProgramPlugins());

    EXPECT_EQ(Calls(), Join({Accepted("a"),
                             Accepted("t"),
                             Accepted("b"),
                             {"a ALLLOADED", "t ALLLOADED", "b ALLLOADED"}}));
}

// An exception at init leaves through the caller; the plug-ins entered before stay listed (and
// unload later), the rest of the list is not read and nobody is told all-loaded.
TEST_F(ProgramPluginLoader, ExceptionAtInitLeavesThroughTheCallerKeepingEarlierPlugins) {
    sandbox_.AddPlugin("good", "a.so");
    sandbox_.AddPlugin("throws_init", "t.so");
    sandbox_.AddPlugin("good", "b.so");
    sandbox_.WriteFile("TAVRO.APP", "a.so\nt.so\nb.so\n");

    EXPECT_THROW(manager_.LoadProgramPlugins(), std::runtime_error);
    EXPECT_EQ(Calls(), Join({Accepted("a"), {"t ATTACH", "t VERSION 116", "t INIT"}}));

    sandbox_.ClearCalls();
    EXPECT_TRUE(manager_.UnloadProgramPlugins());
    EXPECT_THAT(Calls(), ElementsAre("a UNLOAD", "a DETACH"));
}

// Paths are compared after the host's NormalizePath and in lower case; the first match answers,
// and its answer is the result.
TEST_F(ProgramPluginLoader, SendPluginMessageFindsThePluginByItsNormalisedPath) {
    sandbox_.AddPlugin("good", "a.so");
    sandbox_.AddPlugin("good", "b.so");
    sandbox_.WriteFile("TAVRO.APP", "a.so\nb.so\na.so\n");
    ON_CALL(host_, NormalizePath(_)).WillByDefault([](const std::string& path) {
        std::string normal = path;
        for (std::string::size_type at; (at = normal.find("/./")) != std::string::npos;) {
            normal.erase(at, 2);
        }
        return normal;
    });
    ASSERT_TRUE(manager_.LoadProgramPlugins());
    sandbox_.ClearCalls();

    APP::AppPluginMessage even{100, nullptr};
    APP::AppPluginMessage odd{101, nullptr};
    EXPECT_TRUE(manager_.SendPluginMessage(sandbox_.Dir() + "/A.SO", &even));
    EXPECT_FALSE(manager_.SendPluginMessage(sandbox_.Dir() + "/./b.So", &odd));
    EXPECT_FALSE(manager_.SendPluginMessage(sandbox_.Dir() + "/c.so", &even));
    EXPECT_FALSE(manager_.SendPluginMessage(sandbox_.Dir() + "/a.so.", &even));

    // a.so is listed twice (one module); only the first record answers.
    EXPECT_THAT(Calls(), ElementsAre("a MESSAGE 100", "b MESSAGE 101"));
}

// Destroying a manager drops its lists without a word to the plug-ins and without freeing them.
TEST_F(ProgramPluginLoader, DestroyedManagerSendsNothingToListedPlugins) {
    sandbox_.AddPlugin("good", "a.so");
    sandbox_.WriteFile("TAVRO.APP", "a.so\n");
    {
        APP::CTVXAppManagerImp other;
        other.SetHost(&host_);
        ASSERT_TRUE(other.LoadProgramPlugins());
        sandbox_.ClearCalls();
    }
    EXPECT_THAT(Calls(), IsEmpty());
}

} // namespace
} // namespace TAVRO::Test
