#pragma once

// The one way the model reader opens a file: only regular files, and only inside the model's
// folder (or below it) once every link is resolved.

#include <string>
#include <vector>

namespace TAVRO::Host::Models {

class ModelFolder {
public:
    // The folder `folder`, with its links resolved; empty when it cannot be resolved.
    explicit ModelFolder(const std::string& folder);

    const std::string& Path() const { return folder_; }

    // The bytes of the file at `path` (relative paths taken from the folder). False, with `why`
    // saying so, for a path that leads outside the folder (also through a link), a file that is
    // not a regular one (a FIFO, a device, a folder), one that cannot be opened or read, or one
    // larger than the model file limit. A FIFO or device is opened without blocking and
    // refused before anything is read.
    bool Read(const std::string& path, std::vector<unsigned char>& bytes, std::string& why) const;

    // Whether Read could open the file at `path`.
    bool Holds(const std::string& path) const;

private:
    // The descriptor of the file at `path`, opened for reading and checked; -1 with `why`.
    int Open(const std::string& path, std::string& why) const;
    bool Inside(const std::string& real) const;

    std::string folder_;
};

} // namespace TAVRO::Host::Models
