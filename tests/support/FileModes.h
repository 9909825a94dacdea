#pragma once

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

namespace TAVRO::Test {

// The permission bits of the file at `path` (a failed stat is a test failure and gives 0).
inline unsigned ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Sets the process umask while it lives.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old_(umask(mask)) {}
    ~ScopedUmask() { umask(old_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

} // namespace TAVRO::Test
