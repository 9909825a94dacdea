#include <TAVRO/PLATFORM/FileHandle.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <unistd.h>

namespace TAVRO::Platform {
namespace {

constexpr size_t kCopyBufferSize = 1 << 20;
constexpr uint64_t kPageSize = 4096;

// Errors meaning the kernel cannot copy between these two files (other file systems, a file
// system or kernel without support): the bytes still go through a buffer.
bool KernelCopyUnavailable(int error) {
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP ||
           error == EPERM || error == ETXTBSY;
}

} // namespace

bool FileHandle::CopyRangeFrom(const FileHandle& source, uint64_t from, uint64_t to,
                               uint64_t size) {
    if (fd_ < 0 || source.fd_ < 0 || &source == this) {
        return false;
    }
    uint64_t done = 0;
    // The kernel copies page by page; when the two offsets lie differently within a page it
    // splits every page, and a buffered copy is faster.
    bool kernel = from % kPageSize == to % kPageSize;
    while (kernel && done < size) {
        loff_t in = static_cast<loff_t>(from + done);
        loff_t out = static_cast<loff_t>(to + done);
        const ssize_t n = copy_file_range(source.fd_, &in, fd_, &out, size - done, 0);
        if (n > 0) {
            done += static_cast<uint64_t>(n);
        } else if (n == 0) {
            // The source ends here, or its file system copies nothing this way: the buffered
            // copy tells the two apart.
            kernel = false;
        } else if (errno != EINTR) {
            if (!KernelCopyUnavailable(errno)) {
                return false;
            }
            kernel = false;
        }
    }
    if (done == size) {
        return true;
    }
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(size - done, kCopyBufferSize));
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[chunk]);
    if (buffer == nullptr) {
        return false;
    }
    while (done < size) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(size - done, chunk));
        size_t got = 0;
        if (!source.ReadAt(from + done, buffer.get(), want, got) || got == 0 ||
            !WriteAt(to + done, buffer.get(), got)) {
            return false;
        }
        done += got;
    }
    return true;
}

} // namespace TAVRO::Platform
