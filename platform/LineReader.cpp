/*
 * Reads a regular file line by line, without the line endings. Open must succeed before either
 * ReadLine gives anything; one takes a line of whatever length, the other caps the length kept and
 * counts its bytes against a total limit for the file.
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
    // Until fdopen succeeds the descriptor is still ours to close; afterwards fclose closes it
    // with the stream.
    if (file == nullptr) {
        close(fd);
        return false;
    }
    file_ = file;
    consumed_ = 0;
    limitReached_ = false;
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
        // getline may have allocated the buffer even when it fails; `line` keeps its old content
        // here.
        std::free(buffer);
        return false;
    }
    size_t size = static_cast<size_t>(length);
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

bool LineReader::ReadLine(std::string& line, std::size_t maxLength, bool& tooLong) {
    line.clear();
    tooLong = false;
    if (file_ == nullptr) {
        return false;
    }
    // Byte by byte, so that a NUL inside a line stays part of it.
    auto next = [this] {
        if (consumed_ >= limit_) {
            // One byte past the limit tells a longer file from one that ends exactly there.
            limitReached_ = getc_unlocked(file_) != EOF;
            return EOF;
        }
        ++consumed_;
        return getc_unlocked(file_);
    };
    int c = next();
    if (c == EOF) {
        return false;
    }
    for (; c != EOF && c != '\n'; c = next()) {
        if (line.size() < maxLength) {
            line.push_back(static_cast<char>(c));
        } else {
            // The rest of the line is still read and dropped, so the next call starts on a new
            // line.
            tooLong = true;
        }
    }
    if (limitReached_) {
        line.clear();
        tooLong = false;
        return false;
    }
    // The last character kept of a cut line is not its end, so a '\r' there stays.
    if (!tooLong && !line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

void LineReader::Close() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

} // namespace TAVRO::Platform
