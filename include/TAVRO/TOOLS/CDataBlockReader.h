#pragma once

#include <TAVRO/TOOLS/IDataStreamRead.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

namespace TAVRO::Tools {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the stream encoding copies values in host order, which must be little-endian");

// The typed read stream of IDataStreamRead over bytes in memory that the reader does not own (a
// block file's content, see CDataBlockFile::Data), with the same encoding and the same failures:
// a read that fails consumes nothing and leaves its out-parameter untouched, and a string whose
// stored length exceeds the bytes that remain is refused before anything is allocated for it.
//
// Every read is defined here and the class is final, so a caller that holds the reader itself
// (not an IDataStreamRead) reads each value with a bounds check and a copy in place, without a
// call through the table: decoding a million records costs what the copies cost. Handed on as an
// IDataStreamRead, it reads like any other stream.
//
// The bytes must stay in place and unchanged while the reader reads them. The reader never
// writes; it is used by one thread at a time.
class CDataBlockReader final : public IDataStreamRead {
public:
    // The largest length of a stream, whose positions are 32-bit.
    static constexpr size_t kMaxLength = 0xFFFFFFFFu;

    // Reads the `size` bytes at `data` from `position` on (a position past the end is the end).
    // A null `data` is an empty range. As every stream, the reader ends at kMaxLength bytes,
    // however many follow.
    CDataBlockReader(const unsigned char* data, size_t size, size_t position = 0)
        : data_(data), size_(data == nullptr     ? 0
                             : size < kMaxLength ? size
                                                 : kMaxLength),
          position_(position < size_ ? position : size_) {}

    // The offset of the next byte read, counted from `data`, and the size of the range.
    unsigned GetPosition() const override { return static_cast<unsigned>(position_); }
    unsigned Length() const override { return static_cast<unsigned>(size_); }
    size_t Remaining() const { return size_ - position_; }

    bool ReadBuffer(void* data, unsigned size) override {
        if (size == 0) {
            return true;
        }
        return data != nullptr && Take(data, size);
    }
    bool ReadID(GUID& id) override { return Take(&id, sizeof(GUID)); }
    bool ReadID(int& id) override { return Take(&id, 4); }
    bool Read(unsigned int& value) override { return Take(&value, 4); }
    bool Read(unsigned long long& value) override { return Take(&value, 8); }
    bool Read(unsigned long& value) override {
        uint32_t narrow = 0;
        if (!Take(&narrow, 4)) {
            return false;
        }
        value = narrow;
        return true;
    }
    bool Read(std::string& value) override {
        uint32_t length = 0;
        if (Remaining() < 4) {
            return false;
        }
        std::memcpy(&length, data_ + position_, 4);
        if (length > Remaining() - 4) {
            return false;
        }
        try {
            // assign leaves the string as it was when it throws.
            value.assign(reinterpret_cast<const char*>(data_ + position_ + 4), length);
        } catch (const std::bad_alloc&) {
            return false;
        }
        position_ += 4 + size_t{length};
        return true;
    }
    bool Read(float& value) override { return Take(&value, 4); }
    bool Read(double& value) override { return Take(&value, 8); }
    bool Read(bool& value) override {
        if (Remaining() < 1 || data_[position_] > 1) {
            return false;
        }
        value = data_[position_++] == 1;
        return true;
    }
    bool Read(int& value) override { return Take(&value, 4); }
    // One raw byte.
    bool Read(unsigned char& value) { return Take(&value, 1); }

private:
    static_assert(sizeof(float) == 4 && sizeof(double) == 8 && sizeof(int) == 4 &&
                      sizeof(unsigned long long) == 8 && sizeof(GUID) == 16,
                  "the stream encoding relies on these widths");

    bool Take(void* out, size_t size) {
        if (size > Remaining()) {
            return false;
        }
        std::memcpy(out, data_ + position_, size);
        position_ += size;
        return true;
    }

    const unsigned char* data_;
    size_t size_;
    size_t position_;
};

} // namespace TAVRO::Tools
