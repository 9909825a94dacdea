#pragma once

#include <cstdint>
#include <string>

struct AVFormatContext;
struct AVIOContext;

namespace TAVRO::Platform {
class FileHandle;
}

namespace TAVRO::Host {

// libavformat's output through an open file of ours (the new file of a replacement), so that
// the muxer never opens a path itself: it writes and seeks in `file` only.
class AvOutput {
public:
    // `name` is the file the video becomes, for messages.
    AvOutput(Platform::FileHandle& file, std::string name);
    ~AvOutput();
    AvOutput(const AvOutput&) = delete;
    AvOutput& operator=(const AvOutput&) = delete;

    // Makes `format` write here. False, with the reason, when libav has no memory for it.
    bool Attach(AVFormatContext& format, std::string& error);

    // Writes what libav still buffers. False when a write failed, now or before.
    bool Flush();

    // Why writing failed, for a libav result `code`: the system's reason when a write of the
    // file failed (a full disk), else libav's.
    std::string WriteProblem(int code) const;

private:
    static int WritePacket(void* opaque, uint8_t* data, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);

    Platform::FileHandle& file_;
    std::string name_;
    AVIOContext* io_ = nullptr;
    uint64_t position_ = 0;
    uint64_t size_ = 0;
    bool failed_ = false;
};

} // namespace TAVRO::Host
