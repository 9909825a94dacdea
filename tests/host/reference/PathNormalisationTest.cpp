// The host's lexical path normal form: spellings of one file meet in one text, which is what the
// manager relies on to find a plug-in by path.

#include "host/reference/PathNormalisation.h"
#include "host/reference/ReferenceHost.h"

#include <gtest/gtest.h>

namespace TAVRO::Test {
namespace {

using TAVRO::Host::NormalisePathLexically;

struct PathCase {
    const char* path;
    const char* base;
    const char* normal;
};

TEST(PathNormalisation, SpellingsOfOneFileGiveOneText) {
    const PathCase cases[] = {
        {"/a/b/c.so", "/x", "/a/b/c.so"},
        {"/a//b///c.so", "/x", "/a/b/c.so"},
        {"/a/./b/./c.so", "/x", "/a/b/c.so"},
        {"/a/d/../b/c.so", "/x", "/a/b/c.so"},
        {"/a/b/", "/x", "/a/b"},
        {"b/c.so", "/a", "/a/b/c.so"},
        {"./b/../b/c.so", "/a/", "/a/b/c.so"},
        {"../c.so", "/a/b", "/a/c.so"},
        {"", "/a/b/", "/a/b"},
        {"/", "/x", "/"},
        {"//", "/x", "/"},
        // ".." never climbs above the root.
        {"/../../a", "/x", "/a"},
        {"../../../a", "/x", "/a"},
        // Letter case is the manager's business: it lowers both sides itself.
        {"/A/B.so", "/x", "/A/B.so"},
        // Without an absolute base a relative path stays relative.
        {"a/../../b", "", "../b"},
        {"a/..", "", "."},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(NormalisePathLexically(c.path, c.base), c.normal)
            << "path \"" << c.path << "\" from \"" << c.base << "\"";
    }
}

TEST(PathNormalisation, HostSlotUsesTheWorkingDirectoryForRelativePaths) {
    TAVRO::Host::HostSettings settings;
    settings.workingDirectory = "/work/dir";
    TAVRO::Host::CReferenceHost host(settings, TAVRO::Host::HostScene{});
    EXPECT_EQ(host.NormalizePath("plugins/../plugins/./a.so"), "/work/dir/plugins/a.so");
    EXPECT_EQ(host.NormalizePath("/work/dir/plugins/a.so"),
              host.NormalizePath("/work//dir/x/../plugins/a.so"));
}

} // namespace
} // namespace TAVRO::Test
