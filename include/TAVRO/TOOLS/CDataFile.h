#pragma once

#include <TAVRO/PLATFORM/FileHandle.h>
#include <TAVRO/TOOLS/Export.h>
#include <TAVRO/TOOLS/IDataFile.h>
#include <TAVRO/TOOLS/IDataStreamRead.h>
#include <TAVRO/TOOLS/IDataStreamWrite.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace TAVRO::Tools {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the stream encoding copies values in host order, which must be little-endian");

// A data file on disk with the typed streams of IDataStreamWrite / IDataStreamRead. Reads and
// writes go through one buffer of the file's own, so typed values cost a copy each; the buffer is
// written out when it is full, before reading bytes it does not hold, on Seek, Flush and Close.
// Reads and writes may be interleaved freely at any position.
//
// A data file is used by one thread at a time.
class TAVRO_TOOLS_API CDataFile : public IDataFile,
                                  public IDataStreamWrite,
                                  public IDataStreamRead {
public:
    // Open flags. One access mode, optionally with kModeCreate (make the file when missing and
    // empty it when present) and kModeNoTruncate (with kModeCreate: keep present content).
    static constexpr unsigned kModeRead = 0x0000;
    static constexpr unsigned kModeWrite = 0x0001;
    static constexpr unsigned kModeReadWrite = 0x0002;
    static constexpr unsigned kModeCreate = 0x1000;
    static constexpr unsigned kModeNoTruncate = 0x2000;

    // Seek origins.
    static constexpr int kSeekBegin = 0;
    static constexpr int kSeekCurrent = 1;
    static constexpr int kSeekEnd = 2;

    // The largest position and length; a write that would pass it is refused, with EOVERFLOW as the
    // last system error.
    static constexpr uint64_t kMaxLength = 0xFFFFFFFFu;

    // Size of the file's buffer.
    static constexpr size_t kBufferSize = 256 * 1024;

    CDataFile();
    ~CDataFile() override; // closes the file; bytes that cannot be written then are lost
    CDataFile(const CDataFile&) = delete;
    CDataFile& operator=(const CDataFile&) = delete;

    // IDataFile (see there).
    unsigned Open(const char* path, unsigned flags) override;
    bool Close() override;
    unsigned Length() const override;
    unsigned GetPosition() const override;
    bool Seek(unsigned position, int origin) override;
    bool Reset() override;
    bool MoveBegin() override;
    bool IsOpen() const override;

    // Opens the data file on the file that `handle` has open (the new file of a
    // Platform::FileReplacement, say), at its start; `flags` names the access as for Open, without
    // kModeCreate or kModeNoTruncate. `handle` stays open and its owner's. 1 on success, else 0.
    unsigned OpenOn(const Platform::FileHandle& handle, unsigned flags);

    // Writes what is buffered to the file. False when that failed; the bytes stay buffered.
    bool Flush();
    // Writes `length` bytes of `source`, taken from its position `offset`, at this file's
    // position and moves past them, copying file to file inside the kernel where it can. Both
    // files' buffered bytes are written out first. False when `source` is this file, is not
    // readable or has fewer bytes there, or the copy failed; the position stays then, and bytes
    // after it may have been overwritten.
    bool CopyBytesFrom(CDataFile& source, unsigned offset, unsigned length);
    // Writes the `count` ranges of `source` in `ranges` (each a position and a length there)
    // one after another at this file's position and moves past them, as CopyBytesFrom writes
    // one; short ranges are gathered into large writes. False as for CopyBytesFrom, when a range
    // ends past the source's end or the copy would take this file past kMaxLength.
    bool CopyByteRangesFrom(CDataFile& source, const Platform::FileRange* ranges, size_t count);

    // Whether `bytes` more bytes written from the position keep the file within kMaxLength.
    // When they would not, EOVERFLOW becomes the last system error, so that a writer that checks
    // before it starts gives up with the same reason as a write refused at the limit.
    bool FitsBelowMaxLength(uint64_t bytes);

    // The operating system's code for why the last failed open, read, write or close of the file
    // failed (Platform::SystemErrorText names it); EOVERFLOW for a write refused at kMaxLength; 0
    // when none was reported.
    int LastSystemError() const { return file_.LastError(); }

    // A fresh path under the platform's temporary directory, each call another one; the file is
    // created there atomically, empty and owner-only (0600), so a caller that does not use the
    // path deletes the file. "" when no file could be created.
    static std::string GetTempFileNameA();

    // IDataStreamWrite (see there).
    bool WriteBuffer(const void* data, unsigned size) override {
        if (size == 0) {
            return true;
        }
        return data != nullptr && Put(data, size);
    }
    bool WriteID(const GUID& id) override { return Put(&id, sizeof(GUID)); }
    bool WriteID(int id) override { return Put(&id, 4); }
    bool Write(unsigned int value) override { return Put(&value, 4); }
    bool Write(unsigned long long value) override { return Put(&value, 8); }
    bool Write(unsigned long value) override {
        if (value > 0xFFFFFFFFul) {
            return false;
        }
        uint32_t narrow = static_cast<uint32_t>(value);
        return Put(&narrow, 4);
    }
    bool Write(const std::string& value) override;
    bool Write(float value) override { return Put(&value, 4); }
    bool Write(double value) override { return Put(&value, 8); }
    bool Write(bool value) override {
        unsigned char byte = value ? 1 : 0;
        return Put(&byte, 1);
    }
    bool Write(int value) override { return Put(&value, 4); }
    // One raw byte.
    bool Write(unsigned char value) { return Put(&value, 1); }
    bool Write(const char*) = delete; // see IDataStreamWrite

    // IDataStreamRead (see there).
    bool ReadBuffer(void* data, unsigned size) override {
        if (size == 0) {
            return true;
        }
        return data != nullptr && Get(data, size);
    }
    bool ReadID(GUID& id) override { return GetValue(id); }
    bool ReadID(int& id) override { return GetValue(id); }
    bool Read(unsigned int& value) override { return GetValue(value); }
    bool Read(unsigned long long& value) override { return GetValue(value); }
    bool Read(unsigned long& value) override {
        uint32_t narrow;
        if (!GetValue(narrow)) {
            return false;
        }
        value = narrow;
        return true;
    }
    bool Read(std::string& value) override;
    bool Read(float& value) override { return GetValue(value); }
    bool Read(double& value) override { return GetValue(value); }
    bool Read(bool& value) override;
    bool Read(int& value) override { return GetValue(value); }
    // One raw byte.
    bool Read(unsigned char& value) { return GetValue(value); }

protected:
    // The slow paths of every write and read: called with the bytes that the buffer cannot take
    // or give at once. Each writes or reads all `size` bytes at the position and moves past
    // them, or does nothing and returns false. A subclass with another store overrides both.
    virtual bool PutBytes(const void* data, size_t size);
    virtual bool GetBytes(void* data, size_t size);

private:
    static_assert(sizeof(float) == 4 && sizeof(double) == 8 && sizeof(int) == 4 &&
                      sizeof(unsigned long long) == 8 && sizeof(GUID) == 16,
                  "the stream encoding relies on these widths");

    bool Put(const void* data, size_t size) {
        if (cur_ + size <= writeEnd_) {
            std::memcpy(window_ + cur_, data, size);
            cur_ += size;
            dirtyEnd_ = cur_;
            return true;
        }
        return PutBytes(data, size);
    }
    bool Get(void* data, size_t size) {
        if (cur_ + size <= readEnd_) {
            std::memcpy(data, window_ + cur_, size);
            cur_ += size;
            return true;
        }
        return GetBytes(data, size);
    }
    template <class T> bool GetValue(T& out) {
        T value;
        if (!Get(&value, sizeof(T))) {
            return false;
        }
        out = value;
        return true;
    }

    unsigned FinishOpen(unsigned access);
    uint64_t Position() const { return windowStart_ + cur_; }
    size_t WindowValid() const;
    void StartWindowAt(uint64_t position);
    void EnterWriteMode();

    Platform::FileHandle file_;
    bool open_ = false;
    bool canRead_ = false;
    bool canWrite_ = false;
    uint64_t fileSize_ = 0; // size on disk, without the buffered bytes

    // The buffer is a window on the file: window_[0] is the byte at windowStart_; window_[cur_]
    // is the current position. Bytes [0, windowLength_) are valid copies of the file. In write
    // mode bytes [dirtyBegin_, dirtyEnd_) are newer than the file. Fast reads may go up to
    // readEnd_, fast writes up to writeEnd_; both are 0 when the buffer cannot serve.
    std::unique_ptr<unsigned char[]> buffer_;
    unsigned char* window_ = nullptr;
    uint64_t windowStart_ = 0;
    size_t cur_ = 0;
    size_t windowLength_ = 0;
    size_t readEnd_ = 0;
    size_t writeEnd_ = 0;
    bool dirty_ = false;
    size_t dirtyBegin_ = 0;
    size_t dirtyEnd_ = 0;
};

} // namespace TAVRO::Tools
