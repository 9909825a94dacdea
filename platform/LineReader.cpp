#include <TAVRO/PLATFORM/Files.h>

#include <cstdlib>

#include <sys/stat.h>

namespace TAVRO::Platform {

LineReader::~LineReader() {
    Close();
}

bool LineReader::Open(const std::string& path) {
    Close();
    std::FILE* file = std::fopen(path.c_str(), "re");
    if (file == nullptr) {
        return false;
    }
    struct stat info {};
    if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
        std::fclose(file);
        return false;
    }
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
