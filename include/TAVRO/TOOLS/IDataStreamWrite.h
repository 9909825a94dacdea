#pragma once

#include <TAVRO/PLATFORM/Guid.h>
#include <TAVRO/TOOLS/Export.h>

#include <string>

namespace TAVRO::Tools {

// The typed write stream of a data file or block file. Every value is written little-endian with
// a fixed width: a GUID as 16 bytes (Data1 4, Data2 2, Data3 2, then the 8 Data4 bytes), int,
// unsigned int and float as 4, unsigned long long and double as 8, bool as 1 byte (0 or 1), a
// string as its length (4 bytes) followed by its bytes. `unsigned long` is written as 4 bytes.
//
// Every operation returns true when the whole value was written. A value that cannot be written
// whole (no write access, the position would pass 0xFFFFFFFF, an unsigned long above 0xFFFFFFFF,
// a disk error) gives false; except for a disk error, nothing is written then.
//
// The table order is part of the binary interface: destructor, the two housekeeping entries
// GetPosition and Length, then the writes in the order below.
class TAVRO_TOOLS_API IDataStreamWrite {
public:
    virtual ~IDataStreamWrite() = default;

    // The stream position (the offset of the next byte written) and the number of bytes in the
    // stream; 0 for a closed file.
    virtual unsigned GetPosition() const = 0;
    virtual unsigned Length() const = 0;

    // `size` raw bytes from `data` (nothing for size 0; false for null data with a size).
    virtual bool WriteBuffer(const void* data, unsigned size) = 0;
    virtual bool WriteID(const GUID& id) = 0;
    virtual bool WriteID(int id) = 0;
    virtual bool Write(unsigned int value) = 0;
    virtual bool Write(unsigned long long value) = 0;
    // Refused (false, nothing written) above 0xFFFFFFFF. size_t is unsigned long here, so a size
    // passed as it is takes this 4-byte form.
    virtual bool Write(unsigned long value) = 0;
    virtual bool Write(const std::string& value) = 0;
    virtual bool Write(float value) = 0;
    virtual bool Write(double value) = 0;
    virtual bool Write(bool value) = 0;
    virtual bool Write(int value) = 0;

    // A string literal would silently pick Write(bool); write a std::string instead.
    bool Write(const char*) = delete;
};

} // namespace TAVRO::Tools
