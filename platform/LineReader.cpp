/*
 * Reads a regular file one line at a time through a stdio stream. The object owns the stream, and
 * Open closes an earlier one first. ReadLine answers false both at the end of the file and on a
 * read error.
 */
#include <TAVRO/PLATFORM/Files.h>

#include "OpenWithoutWaiting.h"

#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TAVRO::Platform {

LineReader::~LineReader() {
    Close();
}

bool LineReader::Open(const std::string& path) {
    Close();
    int fd = OpenWithoutWaiting(path, O_RDONLY);
    if (fd < 0) {
        return false;
    }
    // A pipe or a device could keep ReadLine waiting, or hand it endless bytes.
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return false;
    }
    std::FILE* file = fdopen(fd, "r");
    if (file == nullptr) {
        close(fd);
        return false;
    }
    // From fdopen on the stream owns the descriptor, and fclose closes both.
    file_ = file;
    return true;
}

bool LineReader::ReadLine(std::string& line) {
    if (file_ == nullptr) {
        return false;
    }
    char* buffer = nullptr;
    size_t capacity = 0;
    ssize_t length = getline(&buffer, &capacity, file_);
    if (length < 0) {
        std::free(buffer);
        return false;
    }
    size_t size = static_cast<size_t>(length);
    // A carriage return is dropped only together with a newline: "ab\r\n" gives "ab", while a last
    // line "ab\r" keeps it.
    if (size > 0 && buffer[size - 1] == '\n') {
        --size;
        if (size > 0 && buffer[size - 1] == '\r') {
            --size;
        }
    }
    line.assign(buffer, size);
    std::free(buffer);
    return true;
}

void LineReader::Close() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

} // namespace TAVRO::Platform
