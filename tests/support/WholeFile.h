#pragma once

#include <string>
#include <vector>

// Reading and writing a whole file at once, for tests that set up or inspect files.
namespace TAVRO::Test {

// The file's bytes; empty when it cannot be read.
std::vector<unsigned char> ReadWholeFile(const std::string& path);
std::string ReadWholeFileText(const std::string& path);

// Makes or replaces the file with exactly these bytes; false when that failed.
bool WriteWholeFile(const std::string& path, const std::vector<unsigned char>& bytes);
bool WriteWholeFileText(const std::string& path, const std::string& text);

} // namespace TAVRO::Test
