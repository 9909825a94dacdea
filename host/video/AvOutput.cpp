/*
 * Feeds a muxer's output into an open file through libav's I/O callbacks. Attach must succeed
 * before the muxer writes its header and before Flush; from then on libav calls WritePacket and
 * Seek, which share a position and a size kept here. The first failed write sets failed_, which
 * refuses later writes and lets WriteProblem give the system's reason.
 */
#include "host/video/AvOutput.h"

#include "host/video/AvError.h"

#include <TAVRO/PLATFORM/FileHandle.h>
#include <TAVRO/PLATFORM/SystemError.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cerrno>

namespace TAVRO::Host {
namespace {

// The muxer's write buffer: whole packets of a few frames at a time.
constexpr int kBufferBytes = 1 << 18;

} // namespace

AvOutput::AvOutput(Platform::FileHandle& file, std::string name)
    : file_(file), name_(std::move(name)) {}

AvOutput::~AvOutput() {
    // libav may have replaced the buffer given to avio_alloc_context, so the context's current one
    // is freed, and before the context that points to it.
    if (io_ != nullptr) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

bool AvOutput::Attach(AVFormatContext& format, std::string& error) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    io_ = buffer != nullptr ? avio_alloc_context(buffer, kBufferBytes, 1, this, nullptr,
                                                 &AvOutput::WritePacket, &AvOutput::Seek)
                            : nullptr;
    if (io_ == nullptr) {
        av_free(buffer);
        error = "no memory for writing the video " + name_;
        return false;
    }
    io_->seekable = AVIO_SEEKABLE_NORMAL;
    format.pb = io_;
    format.flags |= AVFMT_FLAG_CUSTOM_IO;
    return true;
}

bool AvOutput::Flush() {
    avio_flush(io_);
    return !failed_ && io_->error >= 0;
}

std::string AvOutput::WriteProblem(int code) const {
    if (failed_ && file_.LastError() != 0) {
        return "cannot write the video " + name_ + " (" +
               Platform::SystemErrorText(file_.LastError()) + ")";
    }
    return "writing the video " + name_ + " failed: " + AvFailureText(code);
}

int AvOutput::WritePacket(void* opaque, uint8_t* data, int size) {
    auto& self = *static_cast<AvOutput*>(opaque);
    if (self.failed_ || !self.file_.WriteAt(self.position_, data, std::size_t(size))) {
        self.failed_ = true;
        return AVERROR(self.file_.LastError() != 0 ? self.file_.LastError() : EIO);
    }
    // A muxer that goes back to patch its header must not shrink the size: with 100 bytes written,
    // 4 bytes at position 10 leave position 14 and size 100.
    self.position_ += uint64_t(size);
    self.size_ = std::max(self.size_, self.position_);
    return size;
}

int64_t AvOutput::Seek(void* opaque, int64_t offset, int whence) {
    auto& self = *static_cast<AvOutput*>(opaque);
    // AVSEEK_FORCE is only a hint and would hide the real request.
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return int64_t(self.size_);
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += int64_t(self.position_);
        break;
    case SEEK_END:
        offset += int64_t(self.size_);
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (offset < 0) {
        return AVERROR(EINVAL);
    }
    self.position_ = uint64_t(offset);
    return offset;
}

} // namespace TAVRO::Host
