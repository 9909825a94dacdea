#pragma once

#include <string>

namespace DataPipe {

// A source and sink of typed values through which the host reads serialised data that a plug-in
// handed to the tools service (ITools::ReadHostBlock). The library gives the host one for the
// length of a single call; the host must not keep it.
//
// Values are read back in the order, and with the overloads, they were written; the encoding is
// that of the tools library's typed streams (TAVRO::Tools::IDataStreamWrite). Every operation
// returns true when the whole value was written or read; a read past the end of the data returns
// false and leaves its out-parameter untouched.
//
// The table order is part of the binary interface with the host.
class CDataBuffer {
public:
    // Slot 0.
    virtual ~CDataBuffer() = default;

    // Slot 1. The offset, in bytes from the start of the data, of the next value read or written.
    virtual unsigned BufferOp1() = 0;
    // Slot 2. Does nothing.
    virtual void BufferNoOp() = 0;
    // Slot 3. The number of bytes of data.
    virtual unsigned BufferOp3() = 0;

    // Slots 4 to 11: writes. `size` raw bytes from `data` (false for null data with a size); an
    // id; the numbers in fixed width (unsigned long as 32 bits: false above 0xFFFFFFFF); a string
    // as its length and bytes.
    virtual bool WriteBuffer(const void* data, unsigned size) = 0;
    virtual bool WriteID(int id) = 0;
    virtual bool Write(unsigned int value) = 0;
    virtual bool Write(unsigned long value) = 0;
    virtual bool Write(std::string value) = 0;
    virtual bool Write(double value) = 0;
    virtual bool Write(bool value) = 0;
    virtual bool Write(int value) = 0;

    // Slots 12 to 19: the matching reads, each filling its out-parameter.
    virtual bool ReadBuffer(void* data, unsigned size) = 0;
    virtual bool ReadID(int& id) = 0;
    virtual bool Read(unsigned int& value) = 0;
    virtual bool Read(unsigned long& value) = 0;
    virtual bool Read(std::string& value) = 0;
    virtual bool Read(double& value) = 0;
    virtual bool Read(bool& value) = 0;
    virtual bool Read(int& value) = 0;
};

} // namespace DataPipe
