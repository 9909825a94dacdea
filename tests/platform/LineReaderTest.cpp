/*
 * Checks how LineReader cuts a file into lines, which paths it refuses to open and how a byte
 * limit ends the reading. Two tests write a table of contents into scratch files, read each one
 * back line by line until ReadLine returns false, and compare the result with the row's expected
 * lines. The third works on paths that cannot be opened as a list of lines.
 */
#include <TAVRO/PLATFORM/Files.h>

#include "platform/ChildProcess.h"
#include "support/ScratchDirectory.h"
#include "support/WholeFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace TAVRO::Test {
namespace {

using TAVRO::Platform::LineReader;

// A failed Open is recorded with EXPECT_TRUE, because gtest's ASSERT macros cannot be used in a
// function that returns a value.
std::vector<std::string> ReadAll(const std::string& path) {
    LineReader reader;
    EXPECT_TRUE(reader.Open(path));
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadLine(line)) {
        lines.push_back(line);
    }
    return lines;
}

TEST(LineReaderTest, SplitsLinesAtLfAndCrLf) {
    // A CR goes only when an LF follows it directly, so "in\rside" keeps its own. The NUL row
    // gives explicit lengths, 9 bytes with the LF and 8 without, since a plain literal would end
    // at the NUL.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"a.so\nb.so\n", {"a.so", "b.so"}},
        {"a.so\r\nb.so", {"a.so", "b.so"}},
        {"\n\n", {"", ""}},
        {"x\r\n\r\n", {"x", ""}},
        {"in\rside\n", {"in\rside"}},
        {"插件.so\r\n", {"插件.so"}},
        {std::string("nul\0byte\n", 9), {std::string("nul\0byte", 8)}},
        {std::string(100000, 'L') + "\nshort", {std::string(100000, 'L'), "short"}},
    };
    TAVRO::Test::ScratchDirectory scratch;
    int n = 0;
    for (const auto& [content, lines] : cases) {
        std::string path = scratch.File("list" + std::to_string(n++));
        TAVRO::Test::WriteWholeFileText(path, content);
        EXPECT_EQ(ReadAll(path), lines) << n;
    }
}

TEST(LineReaderTest, RefusesMissingFilesAndDirectories) {
    TAVRO::Test::ScratchDirectory scratch;
    LineReader reader;
    EXPECT_FALSE(reader.Open(scratch.File("missing")));
    EXPECT_FALSE(reader.Open(scratch.Path()));
    // A pipe would keep Open waiting for a writer; a child that an alarm ends shows a hang.
    std::string pipe = scratch.File("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The child returns 0 when Open refuses the pipe. It has to be a process of its own, since an
    // alarm going off here would end the whole test program.
    EXPECT_EQ(TAVRO::Test::RunInForkedChild([&] {
                  alarm(5);
                  return LineReader().Open(pipe) ? 1 : 0;
              }),
              0);
    std::string line = "untouched";
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_EQ(line, "untouched");
}

// The bounded reading stops at the byte limit as at the end of the file, gives no line the limit
// cut, and tells that the file went on; a file that ends at the limit is read whole.
TEST(LineReaderTest, StopsAtItsByteLimit) {
    TAVRO::Test::ScratchDirectory scratch;
    // In the first row the limit of 10 falls after "abc\n" (4 bytes) and six bytes of the next
    // line, so only "abc" comes out. The fourth row has 9 bytes against a limit of 8: one byte
    // more is enough to report the limit.
    const struct {
        std::string content;
        std::uint64_t limit;
        std::vector<std::string> lines;
        bool reached;
    } cases[] = {
        {"abc\ndefghijkl\n", 10, {"abc"}, true}, {"abc\ndef\n", 8, {"abc", "def"}, false},
        {"abc\ndef", 7, {"abc", "def"}, false},  {"abc\ndef\nX", 8, {"abc", "def"}, true},
        {std::string(1000, 'x'), 100, {}, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = scratch.File("limited" + std::to_string(n++));
        TAVRO::Test::WriteWholeFileText(path, c.content);
        LineReader reader;
        ASSERT_TRUE(reader.Open(path));
        reader.SetByteLimit(c.limit);
        std::vector<std::string> lines;
        std::string line;
        bool tooLong = false;
        while (reader.ReadLine(line, 64, tooLong)) {
            lines.push_back(line);
        }
        EXPECT_EQ(lines, c.lines) << n;
        EXPECT_EQ(reader.ByteLimitReached(), c.reached) << n;
    }
}

} // namespace
} // namespace TAVRO::Test
