#include <TAVRO/PLATFORM/Files.h>

#include "platform/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using TAVRO::Platform::LineReader;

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
        std::ofstream(path, std::ios::binary) << content;
        EXPECT_EQ(ReadAll(path), lines) << n;
    }
}

TEST(LineReaderTest, RefusesMissingFilesAndDirectories) {
    TAVRO::Test::ScratchDirectory scratch;
    LineReader reader;
    EXPECT_FALSE(reader.Open(scratch.File("missing")));
    EXPECT_FALSE(reader.Open(scratch.Path()));
    std::string line = "untouched";
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_EQ(line, "untouched");
}

} // namespace
