/*
 * Reads and writes whole files in binary mode, so that no byte is translated. The public functions
 * pick the container type or pass its bytes on to two shared helpers.
 */
#include "support/WholeFile.h"

#include <fstream>
#include <iterator>

namespace TAVRO::Test {
namespace {

template <class Container> Container Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // If the file did not open, the first iterator already equals the end, giving an empty
    // container.
    return Container(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Write(const std::string& path, const char* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    // Closing flushes buffered bytes, so a late write error still shows in the state tested next.
    out.close();
    return static_cast<bool>(out);
}

} // namespace

std::vector<unsigned char> ReadWholeFile(const std::string& path) {
    return Read<std::vector<unsigned char>>(path);
}

std::string ReadWholeFileText(const std::string& path) {
    return Read<std::string>(path);
}

bool WriteWholeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    return Write(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool WriteWholeFileText(const std::string& path, const std::string& text) {
    return Write(path, text.data(), text.size());
}

} // namespace TAVRO::Test
