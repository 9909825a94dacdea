#pragma once

#include <TAVRO/PLATFORM/Guid.h>
#include <TAVRO/TOOLS/Export.h>

#include <string>

namespace TAVRO::Tools {

// The typed read stream of a data file or block file, reading what IDataStreamWrite wrote: the
// values read back in order with the overloads used for writing are the values written.
//
// Every operation returns true when the whole value was read. When fewer bytes remain than the
// value needs (a read past the end), when the stream cannot be read, or when the bytes are not a
// value of that type (a bool byte other than 0 or 1), it returns false, consumes nothing and
// leaves the out-parameter untouched. A string whose stored length exceeds the bytes that remain
// is refused the same way, before anything is allocated for it.
//
// The table order is part of the binary interface: destructor, the two housekeeping entries
// GetPosition and Length, then the reads in the order below.
class TAVRO_TOOLS_API IDataStreamRead {
public:
    virtual ~IDataStreamRead() = default;

    // The stream position (the offset of the next byte read) and the number of bytes in the
    // stream; Length() - GetPosition() bytes remain to be read.
    virtual unsigned GetPosition() const = 0;
    virtual unsigned Length() const = 0;

    // `size` raw bytes into `data` (nothing for size 0; false for null data with a size).
    virtual bool ReadBuffer(void* data, unsigned size) = 0;
    virtual bool ReadID(GUID& id) = 0;
    virtual bool ReadID(int& id) = 0;
    virtual bool Read(unsigned int& value) = 0;
    virtual bool Read(unsigned long long& value) = 0;
    // Reads the 4-byte form of Write(unsigned long).
    virtual bool Read(unsigned long& value) = 0;
    virtual bool Read(std::string& value) = 0;
    virtual bool Read(float& value) = 0;
    virtual bool Read(double& value) = 0;
    virtual bool Read(bool& value) = 0;
    virtual bool Read(int& value) = 0;
};

} // namespace TAVRO::Tools
