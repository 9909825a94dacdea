/*
 * Opens files beneath one folder and returns their bytes, refusing whatever resolves elsewhere.
 * The constructor resolves the folder once; Read and Holds both go through Open, which resolves
 * the path, compares it with the folder, opens it and then asks the kernel what was really opened.
 * Inside compares text only, so it must be given resolved paths.
 */
#include "host/models/ConfinedFiles.h"

#include "host/models/ReaderLimits.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace TAVRO::Host::Models {
namespace {

// Empty on failure, with errno still set by realpath for Open to report.
std::string RealPath(const std::string& path) {
    char real[PATH_MAX];
    return realpath(path.c_str(), real) != nullptr ? std::string(real) : std::string();
}

// The path the open descriptor `fd` stands for, as the kernel knows it.
std::string PathOfDescriptor(int fd) {
    char real[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    // readlink writes no terminator, so the returned length bounds the string.
    const ssize_t length = readlink(link.c_str(), real, sizeof(real) - 1);
    return length > 0 ? std::string(real, static_cast<std::size_t>(length)) : std::string();
}

// Owns one descriptor and closes it on scope exit; -1 is allowed and closes nothing. Copying is
// barred because two owners would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

ModelFolder::ModelFolder(const std::string& folder) : folder_(RealPath(folder)) {}

// The separator test stops sibling folders with a shared prefix: for "/m/car", "/m/car/a.obj"
// passes but "/m/cart/a.obj" fails. The folder itself fails too.
bool ModelFolder::Inside(const std::string& real) const {
    return !folder_.empty() && real.size() > folder_.size() + 1 &&
           real.compare(0, folder_.size(), folder_) == 0 &&
           (folder_ == "/" || real[folder_.size()] == '/');
}

int ModelFolder::Open(const std::string& path, std::string& why) const {
    if (path.empty() || folder_.empty()) {
        why = "no file named";
        return -1;
    }
    const std::filesystem::path given(path);
    const std::string full =
        (given.is_absolute() ? given : std::filesystem::path(folder_) / given).lexically_normal();
    // Checked before the file is opened, so that nothing outside is even opened, and after, on
    // what was opened, so that no link swapped in between leads out.
    const std::string real = RealPath(full);
    if (real.empty()) {
        why = "\"" + path + "\" cannot be found (" + std::strerror(errno) + ")";
        return -1;
    }
    if (!Inside(real)) {
        why = "\"" + path + "\" lies outside the model's folder";
        return -1;
    }
    // `real` holds no links, so O_NOFOLLOW fails only if its last component has become one since.
    // O_NONBLOCK keeps a FIFO without a writer from hanging the open.
    const int fd = open(real.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        why = "\"" + path + "\" cannot be opened (" + std::strerror(errno) + ")";
        return -1;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        why = "\"" + path + "\" is not a regular file";
        return -1;
    }
    // If the kernel's path cannot be read it is empty, which Inside refuses as well.
    if (!Inside(PathOfDescriptor(fd))) {
        close(fd);
        why = "\"" + path + "\" lies outside the model's folder";
        return -1;
    }
    // Read allocates the whole file size at once, so this limit also bounds that allocation.
    if (static_cast<std::uint64_t>(status.st_size) > kMaxModelFileBytes) {
        close(fd);
        why =
            "\"" + path + "\" is larger than " + std::to_string(kMaxModelFileBytes >> 20) + " MiB";
        return -1;
    }
    return fd;
}

bool ModelFolder::Read(const std::string& path, std::vector<unsigned char>& bytes,
                       std::string& why) const {
    bytes.clear();
    Descriptor file(Open(path, why));
    if (file.get() < 0) {
        return false;
    }
    struct stat status {};
    fstat(file.get(), &status);
    // The size is fixed here: bytes appended later are not read, and a file that shrinks ends the
    // loop early.
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = read(file.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            why = "\"" + path + "\" cannot be read (" + std::strerror(errno) + ")";
            bytes.clear();
            return false;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    // Cuts off the unread tail after an early end of file.
    bytes.resize(done);
    return true;
}

bool ModelFolder::Holds(const std::string& path) const {
    std::string why;
    Descriptor file(Open(path, why));
    return file.get() >= 0;
}

} // namespace TAVRO::Host::Models
