/*
 * Checks environment variables, path joining and two process-wide settings, with attention to what
 * a refused call leaves behind.
 */
#include <TAVRO/PLATFORM/Environment.h>

#include "platform/ScopedEnvironment.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

namespace TAVRO::Test {
namespace {

using namespace TAVRO::Platform;

TEST(EnvironmentTest, ReadsSetsAndRemovesVariables) {
    TAVRO::Test::ScopedEnvironment env;
    env.Unset("TAVRO_TEST_VARIABLE");
    // A recognisable value, to show that a failed read leaves the output string alone.
    std::string out = "untouched";
    EXPECT_FALSE(GetEnvironmentValue("TAVRO_TEST_VARIABLE", out));
    EXPECT_EQ(out, "untouched");

    ASSERT_TRUE(SetEnvironmentValue("TAVRO_TEST_VARIABLE", "C:/配置"));
    ASSERT_TRUE(GetEnvironmentValue("TAVRO_TEST_VARIABLE", out));
    EXPECT_EQ(out, "C:/配置");
    // A variable set to an empty string still exists, so reading it succeeds, unlike reading one
    // that was removed.
    ASSERT_TRUE(SetEnvironmentValue("TAVRO_TEST_VARIABLE", ""));
    ASSERT_TRUE(GetEnvironmentValue("TAVRO_TEST_VARIABLE", out));
    EXPECT_EQ(out, "");

    EXPECT_TRUE(UnsetEnvironmentValue("TAVRO_TEST_VARIABLE"));
    EXPECT_FALSE(GetEnvironmentValue("TAVRO_TEST_VARIABLE", out));
    // An environment entry has the form name=value, so a name can neither be empty nor contain
    // "=".
    for (const char* badName : {"", "A=B"}) {
        EXPECT_FALSE(SetEnvironmentValue(badName, "x")) << badName;
        EXPECT_FALSE(GetEnvironmentValue(badName, out)) << badName;
    }
}

TEST(EnvironmentTest, JoinsPathsAsPlainStrings) {
    EXPECT_EQ(JoinPath("/host", "TAVRO.APP"), "/host/TAVRO.APP");
    // The slash is added without looking at the directory's end, so "/host/" yields two.
    EXPECT_EQ(JoinPath("/host/", "plugin"), "/host//plugin");
    EXPECT_EQ(JoinPath("", "x"), "/x");
}

TEST(EnvironmentTest, RecordsOnlyExistingModuleSearchDirectories) {
    TAVRO::Test::ScratchDirectory scratch;
    ASSERT_TRUE(SetModuleSearchDirectory(scratch.Path()));
    EXPECT_EQ(GetModuleSearchDirectory(), scratch.Path());
    EXPECT_FALSE(SetModuleSearchDirectory(""));
    EXPECT_FALSE(SetModuleSearchDirectory(scratch.File("missing")));
    // Neither refused call replaced the directory recorded earlier.
    EXPECT_EQ(GetModuleSearchDirectory(), scratch.Path());

    SetProcessErrorMode(0x8003);
    EXPECT_EQ(GetProcessErrorMode(), 0x8003u);
    // Returns the process-wide mode to 0 for whatever runs next.
    SetProcessErrorMode(0);
    EXPECT_EQ(GetProcessErrorMode(), 0u);
}

} // namespace
} // namespace TAVRO::Test
