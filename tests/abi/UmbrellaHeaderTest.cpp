// AppSystem.h is the one header a plug-in needs: it must include every public header of
// include/TAVRO/APP.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace TAVRO::Test {
namespace {

namespace fs = std::filesystem;

TEST(UmbrellaHeader, IncludesEveryPublicHeader) {
    // The source tree's location comes from the environment, so an unset variable fails the test
    // here instead of leaving nothing to check.
    const char* sourceDir = std::getenv("TAVRO_TEST_SOURCE_DIR");
    ASSERT_NE(sourceDir, nullptr);
    const fs::path appDir = fs::path(sourceDir) / "include" / "TAVRO" / "APP";

    std::ifstream umbrellaFile(appDir / "AppSystem.h");
    ASSERT_TRUE(umbrellaFile.is_open());
    const std::string umbrella((std::istreambuf_iterator<char>(umbrellaFile)),
                               std::istreambuf_iterator<char>());

    // Gathers the names first, so one failure lists all missing headers in sorted order.
    std::set<std::string> missing;
    for (const fs::directory_entry& entry : fs::directory_iterator(appDir)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".h" || name == "AppSystem.h") {
            continue;
        }
        // The match is textual and exact: Foo.h counts as included only through `#include
        // <TAVRO/APP/Foo.h>`, so quotes or different spacing would report it missing.
        if (umbrella.find("#include <TAVRO/APP/" + name + ">") == std::string::npos) {
            missing.insert(name);
        }
    }
    EXPECT_EQ(missing, std::set<std::string>{});
}

} // namespace
} // namespace TAVRO::Test
