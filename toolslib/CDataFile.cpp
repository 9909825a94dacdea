/*
 * Reads and writes one file through a single in-memory window that starts at windowStart_, with
 * cur_ as the position inside it. Written bytes gather in one dirty span until Flush puts them on
 * disk and keeps them as readable content. PutBytes and GetBytes move the window on when it cannot
 * serve a request, and pass blocks of kBufferSize or more straight between caller and disk.
 * Seeking elsewhere, copying ranges and closing flush first, because StartWindowAt forgets
 * whatever the window holds.
 */
#include <TAVRO/PLATFORM/Files.h>
#include <TAVRO/TOOLS/CDataFile.h>

#include "SeekTarget.h"

#include <algorithm>
#include <cerrno>
#include <new>

namespace TAVRO::Tools {

CDataFile::CDataFile() = default;

CDataFile::~CDataFile() {
    // The result is dropped here, so a caller that must know whether the last bytes reached the
    // disk has to call Close itself.
    CDataFile::Close();
}

unsigned CDataFile::Open(const char* path, unsigned flags) {
    if (open_ || path == nullptr || *path == '\0') {
        return 0;
    }
    const unsigned known = kModeWrite | kModeReadWrite | kModeCreate | kModeNoTruncate;
    const unsigned access = flags & (kModeWrite | kModeReadWrite);
    if ((flags & ~known) != 0 || access == (kModeWrite | kModeReadWrite)) {
        return 0;
    }
    Platform::FileAccess fileAccess = access == kModeWrite       ? Platform::FileAccess::Write
                                      : access == kModeReadWrite ? Platform::FileAccess::ReadWrite
                                                                 : Platform::FileAccess::Read;
    const bool create = (flags & kModeCreate) != 0;
    // kModeCreate alone asks for an empty file; kModeNoTruncate matters only together with it.
    const bool truncate = create && (flags & kModeNoTruncate) == 0;
    if (!file_.Open(path, fileAccess, create, truncate)) {
        return 0;
    }
    return FinishOpen(access);
}

unsigned CDataFile::OpenOn(const Platform::FileHandle& handle, unsigned flags) {
    const unsigned access = flags & (kModeWrite | kModeReadWrite);
    if (open_ || (flags & ~(kModeWrite | kModeReadWrite)) != 0 ||
        access == (kModeWrite | kModeReadWrite) || !file_.OpenDuplicate(handle)) {
        return 0;
    }
    return FinishOpen(access);
}

// The object counts as open only once the size is accepted and the buffer exists; a failure before
// that closes the file again. The casts to unsigned in Length and GetPosition rely on the size
// limit checked here.
unsigned CDataFile::FinishOpen(unsigned access) {
    uint64_t size = 0;
    if (!file_.Size(size) || size > kMaxLength) {
        file_.Close();
        return 0;
    }
    if (!buffer_) {
        buffer_.reset(new (std::nothrow) unsigned char[kBufferSize]);
        if (!buffer_) {
            file_.Close();
            return 0;
        }
    }
    window_ = buffer_.get();
    open_ = true;
    canRead_ = access != kModeWrite;
    canWrite_ = access != kModeRead;
    fileSize_ = size;
    StartWindowAt(0);
    return 1;
}

bool CDataFile::Close() {
    if (!open_) {
        return true;
    }
    bool ok = Flush();
    // The file is closed even when the flush failed; either failure makes the result false.
    ok = file_.Close() && ok;
    open_ = false;
    canRead_ = false;
    canWrite_ = false;
    fileSize_ = 0;
    dirty_ = false;
    StartWindowAt(0);
    window_ = nullptr;
    buffer_.reset();
    return ok;
}

unsigned CDataFile::Length() const {
    if (!open_) {
        return 0;
    }
    // Counts bytes not yet on disk: with 100 bytes in the file and a window at 90 holding 30, the
    // length is 120.
    return static_cast<unsigned>(std::max<uint64_t>(fileSize_, windowStart_ + WindowValid()));
}

unsigned CDataFile::GetPosition() const {
    return open_ ? static_cast<unsigned>(Position()) : 0;
}

bool CDataFile::Seek(unsigned position, int origin) {
    if (!open_) {
        return false;
    }
    const uint64_t current = Position();
    uint64_t target = 0;
    if (!SeekTarget(Length(), current, position, origin, target)) {
        return false;
    }
    if (target == current) {
        return true;
    }
    // The dirty bytes form one unbroken span that ends where writing stopped, so they go out
    // before the position jumps.
    if (!Flush()) {
        return false;
    }
    // The end of the window still counts as inside: with 200 bytes held from 1000, a seek to 1200
    // just sets cur_ to 200, while 1201 starts an empty window.
    if (target >= windowStart_ && target <= windowStart_ + windowLength_) {
        cur_ = static_cast<size_t>(target - windowStart_);
    } else {
        StartWindowAt(target);
    }
    return true;
}

// Truncation comes before any change of state, so when it fails the buffered bytes are still
// waiting to be written.
bool CDataFile::Reset() {
    if (!open_ || !canWrite_ || !file_.Truncate(0)) {
        return false;
    }
    // What is buffered belonged to the old content.
    dirty_ = false;
    fileSize_ = 0;
    StartWindowAt(0);
    return true;
}

bool CDataFile::MoveBegin() {
    return Seek(0, kSeekBegin);
}

bool CDataFile::IsOpen() const {
    return open_;
}

bool CDataFile::Flush() {
    if (!dirty_) {
        return true;
    }
    if (dirtyEnd_ > dirtyBegin_ && !file_.WriteAt(windowStart_ + dirtyBegin_, window_ + dirtyBegin_,
                                                  dirtyEnd_ - dirtyBegin_)) {
        // The dirty span is left as it was, so a later Flush tries the same bytes again.
        return false;
    }
    // For a window at 100 with 50 valid bytes and a dirty span from 40 to 70, 30 bytes go to
    // offset 140, the window then holds 70 and the file reaches at least 170.
    windowLength_ = std::max(windowLength_, dirtyEnd_);
    fileSize_ = std::max<uint64_t>(fileSize_, windowStart_ + windowLength_);
    dirty_ = false;
    dirtyBegin_ = 0;
    dirtyEnd_ = 0;
    writeEnd_ = 0;
    readEnd_ = canRead_ ? windowLength_ : 0;
    return true;
}

std::string CDataFile::GetTempFileNameA() {
    return Platform::CreateUniqueTempFile("tavro-data-");
}

bool CDataFile::FitsBelowMaxLength(uint64_t bytes) {
    // The virtual position, so that a block file asks about its own.
    if (bytes > kMaxLength || uint64_t{GetPosition()} > kMaxLength - bytes) {
        file_.NoteError(EOVERFLOW);
        return false;
    }
    return true;
}

// Stores four bytes of length in the machine's byte order, then the characters without a
// terminator, so "abc" takes 7 bytes.
bool CDataFile::Write(const std::string& value) {
    // Refused whole up front, so that no length is written without its bytes.
    if (!FitsBelowMaxLength(uint64_t{4} + value.size())) {
        return false;
    }
    uint32_t length = static_cast<uint32_t>(value.size());
    return Put(&length, 4) && (length == 0 || Put(value.data(), length));
}

// On failure `value` is unchanged and the position goes back to the length field, since the text
// is built apart and swapped in last.
bool CDataFile::Read(std::string& value) {
    const unsigned start = GetPosition();
    uint32_t length = 0;
    if (!GetValue(length)) {
        return false;
    }
    // The length comes from the data: nothing is allocated for bytes that are not there.
    if (length > Length() - GetPosition()) {
        Seek(start, kSeekBegin);
        return false;
    }
    try {
        std::string text(length, '\0');
        if (length > 0 && !Get(&text[0], length)) {
            Seek(start, kSeekBegin);
            return false;
        }
        value.swap(text);
    } catch (const std::bad_alloc&) {
        Seek(start, kSeekBegin);
        return false;
    }
    return true;
}

bool CDataFile::Read(bool& value) {
    unsigned char byte = 0;
    if (!GetValue(byte)) {
        return false;
    }
    if (byte > 1) {
        // Only 0 and 1 are valid; another byte is stepped back over, so that it can be read again
        // as something else.
        Seek(GetPosition() - 1, kSeekBegin);
        return false;
    }
    value = byte == 1;
    return true;
}

size_t CDataFile::WindowValid() const {
    // A write may end inside the old content or run past it: with 100 valid bytes, a dirty end of
    // 30 gives 100 and one of 120 gives 120.
    return dirty_ ? std::max(windowLength_, dirtyEnd_) : windowLength_;
}

bool CDataFile::CopyBytesFrom(CDataFile& source, unsigned offset, unsigned length) {
    const Platform::FileRange range{offset, length};
    return CopyByteRangesFrom(source, &range, 1);
}

bool CDataFile::CopyByteRangesFrom(CDataFile& source, const Platform::FileRange* ranges,
                                   size_t count) {
    if (!open_ || !canWrite_ || &source == this || !source.open_ || !source.canRead_ ||
        (count > 0 && ranges == nullptr)) {
        return false;
    }
    // Checked one range at a time, so that no sum can wrap.
    const uint64_t sourceLength = source.Length();
    uint64_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        if (ranges[i].offset > sourceLength || ranges[i].size > sourceLength - ranges[i].offset) {
            return false;
        }
        if (!FitsBelowMaxLength(total + ranges[i].size)) {
            return false;
        }
        total += ranges[i].size;
    }
    // The copy goes from file to file and bypasses both windows, so pending bytes on either side
    // must be on disk first.
    if (!source.Flush() || !Flush()) {
        return false;
    }
    const uint64_t at = Position();
    if (!file_.CopyRangesFrom(source.file_, ranges, count, at)) {
        return false;
    }
    fileSize_ = std::max(fileSize_, at + total);
    // The buffer may hold old copies of the bytes just replaced on disk.
    StartWindowAt(at + total);
    return true;
}

// Leaves dirty_ alone: the caller must have flushed, or cleared it to give the bytes up.
void CDataFile::StartWindowAt(uint64_t position) {
    windowStart_ = position;
    cur_ = 0;
    windowLength_ = 0;
    readEnd_ = 0;
    writeEnd_ = 0;
    dirtyBegin_ = 0;
    dirtyEnd_ = 0;
}

void CDataFile::EnterWriteMode() {
    dirty_ = true;
    dirtyBegin_ = cur_;
    dirtyEnd_ = cur_;
    // Near the size limit the window is cut short: one starting 100 bytes below kMaxLength takes
    // at most 100.
    writeEnd_ = static_cast<size_t>(std::min<uint64_t>(kBufferSize, kMaxLength - windowStart_));
}

bool CDataFile::PutBytes(const void* data, size_t size) {
    if (!open_ || !canWrite_) {
        return false;
    }
    const uint64_t position = Position();
    if (position + size > kMaxLength) {
        file_.NoteError(EOVERFLOW);
        return false;
    }
    if (size == 0) {
        return true;
    }
    if (!dirty_) {
        EnterWriteMode();
    }
    if (cur_ + size > writeEnd_) {
        // The window is full: write it out and go on in a fresh one at the position.
        if (!Flush()) {
            return false;
        }
        StartWindowAt(position);
        if (size >= kBufferSize) {
            if (!file_.WriteAt(position, data, size)) {
                return false;
            }
            fileSize_ = std::max<uint64_t>(fileSize_, position + size);
            StartWindowAt(position + size);
            return true;
        }
        // The bytes now fit: size is below kBufferSize, and the check at the top keeps position +
        // size within kMaxLength.
        EnterWriteMode();
    }
    std::memcpy(window_ + cur_, data, size);
    cur_ += size;
    dirtyEnd_ = cur_;
    return true;
}

bool CDataFile::GetBytes(void* data, size_t size) {
    if (!open_ || !canRead_) {
        return false;
    }
    const uint64_t position = Position();
    // A read past the end is refused whole, without moving the position or handing out a part.
    if (position + size > Length()) {
        return false;
    }
    if (size == 0) {
        return true;
    }
    // The fast path has served whatever the window holds at the position (in write mode the
    // position is at or past the newest byte written), so the window moves on.
    if (!Flush()) {
        return false;
    }
    size_t got = 0;
    if (size >= kBufferSize) {
        StartWindowAt(position);
        if (!file_.ReadAt(position, data, size, got) || got != size) {
            return false;
        }
        StartWindowAt(position + size);
        return true;
    }
    StartWindowAt(position);
    // Reads a full buffer ahead for later small reads. Near the end of the file `got` is smaller,
    // and only that many bytes count as valid.
    if (!file_.ReadAt(position, window_, kBufferSize, got)) {
        return false;
    }
    windowLength_ = got;
    readEnd_ = got;
    // Fewer bytes than expected: the file was cut by someone else meanwhile.
    if (got < size) {
        // cur_ is still 0 here, so the position stays at the start of the request.
        return false;
    }
    std::memcpy(data, window_, size);
    cur_ = size;
    return true;
}

} // namespace TAVRO::Tools
