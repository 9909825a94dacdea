#include <TAVRO/PLATFORM/FileHandle.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <new>
#include <unistd.h>

namespace TAVRO::Platform {
namespace {

constexpr size_t kGatherBufferSize = 1 << 20;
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
    const FileRange range{from, size};
    return CopyRangesFrom(source, &range, 1, to);
}

bool FileHandle::CopyRangesFrom(const FileHandle& source, const FileRange* ranges, size_t count,
                                uint64_t to) {
    if (fd_ < 0 || source.fd_ < 0 || &source == this || (count > 0 && ranges == nullptr)) {
        return false;
    }
    uint64_t left = 0; // bytes of all ranges not copied yet
    for (size_t i = 0; i < count; ++i) {
        if (ranges[i].size > std::numeric_limits<uint64_t>::max() - left) {
            return false;
        }
        left += ranges[i].size;
    }
    if (left > std::numeric_limits<uint64_t>::max() - to) {
        return false;
    }
    // Bytes read for ranges outside the kernel wait in the buffer, to go out at `heldAt`.
    std::unique_ptr<unsigned char[]> buffer;
    size_t capacity = 0;
    size_t held = 0;
    uint64_t heldAt = to;
    auto writeHeld = [&] {
        if (held > 0 && !WriteAt(heldAt, buffer.get(), held)) {
            return false;
        }
        heldAt += held;
        held = 0;
        return true;
    };
    bool kernel = true; // until the kernel refuses these two files
    uint64_t at = to;
    for (size_t i = 0; i < count; ++i) {
        uint64_t from = ranges[i].offset;
        uint64_t size = ranges[i].size;
        // The kernel copies page by page; when the two offsets lie differently within a page it
        // splits every page, and a buffered copy is faster.
        if (kernel && size > 0 && from % kPageSize == at % kPageSize) {
            if (!writeHeld()) {
                return false;
            }
            while (kernel && size > 0) {
                loff_t in = static_cast<loff_t>(from);
                loff_t out = static_cast<loff_t>(at);
                const ssize_t n = copy_file_range(source.fd_, &in, fd_, &out, size, 0);
                if (n > 0) {
                    from += static_cast<uint64_t>(n);
                    at += static_cast<uint64_t>(n);
                    size -= static_cast<uint64_t>(n);
                    left -= static_cast<uint64_t>(n);
                } else if (n == 0) {
                    // The source ends here, or its file system copies nothing this way: the
                    // buffered copy tells the two apart.
                    kernel = false;
                } else if (errno != EINTR) {
                    if (!KernelCopyUnavailable(errno)) {
                        return Failed();
                    }
                    kernel = false;
                }
            }
            heldAt = at;
        }
        while (size > 0) {
            if (!buffer) {
                capacity = static_cast<size_t>(std::min<uint64_t>(left, kGatherBufferSize));
                buffer.reset(new (std::nothrow) unsigned char[capacity]);
                if (buffer == nullptr) {
                    return false;
                }
            }
            const size_t want = static_cast<size_t>(std::min<uint64_t>(size, capacity - held));
            size_t got = 0;
            if (!source.ReadAt(from, buffer.get() + held, want, got) || got == 0) {
                return false;
            }
            held += got;
            from += got;
            at += got;
            size -= got;
            left -= got;
            if (held == capacity && !writeHeld()) {
                return false;
            }
        }
    }
    return writeHeld();
}

} // namespace TAVRO::Platform
