#pragma once

#include <string>
#include <vector>

namespace TAVRO::Test {

// A fresh directory of its own under the temporary directory (TMPDIR, else /tmp), made by the
// constructor (which throws std::runtime_error when it cannot make one) and removed with all its
// content by the destructor.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& Path() const { return path_; }
    // Path() + "/" + name; nothing is made.
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // The names of the directory's entries, sorted.
    std::vector<std::string> Names() const;

private:
    std::string path_;
};

} // namespace TAVRO::Test
