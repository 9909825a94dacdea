#pragma once

#include <TAVRO/TOOLS/Export.h>

namespace TAVRO::Tools {

// The file side of a data file: opening, closing, length and position. Positions and lengths are
// unsigned 32-bit numbers, so a data file holds at most 0xFFFFFFFF bytes.
class TAVRO_TOOLS_API IDataFile {
public:
    virtual ~IDataFile() = default;

    // Opens `path` with the open flags of CDataFile (kModeCreate | kModeReadWrite = 0x1002 creates
    // or empties the file and allows reading and writing). Returns exactly 1 on success and 0 on
    // failure: no such file, no right, not a regular file, unknown flags, larger than 4 GiB, or
    // this object is already open.
    virtual unsigned Open(const char* path, unsigned flags) = 0;
    // Writes what is still buffered and closes the file. True when nothing was lost (also when
    // nothing was open); false when buffered bytes could not be written.
    virtual bool Close() = 0;
    // The number of bytes in the file, including those still buffered; 0 when not open.
    virtual unsigned Length() const = 0;
    // The offset of the next byte read or written; 0 when not open.
    virtual unsigned GetPosition() const = 0;
    // Moves the position. `origin` 0: `position` from the start; 1: forward from the current
    // position; 2: back from the end. False (position unchanged) for an unknown origin, a target
    // before the start or beyond the end, or when buffered bytes could not be written first.
    virtual bool Seek(unsigned position, int origin) = 0;
    // Empties the file and moves to position 0. False without write access.
    virtual bool Reset() = 0;
    // Seek(0, 0).
    virtual bool MoveBegin() = 0;
    // True while the file is open.
    virtual bool IsOpen() const = 0;
};

} // namespace TAVRO::Tools
