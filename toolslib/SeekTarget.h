#pragma once

#include <TAVRO/TOOLS/CDataFile.h>

#include <cstdint>

namespace TAVRO::Tools {

// Where Seek(position, origin) leads in content of `length` bytes read or written at `current`.
// False for an unknown origin and for a target before the start or beyond the end.
inline bool SeekTarget(uint64_t length, uint64_t current, unsigned position, int origin,
                       uint64_t& target) {
    switch (origin) {
    case CDataFile::kSeekBegin:
        target = position;
        break;
    case CDataFile::kSeekCurrent:
        target = current + position;
        break;
    case CDataFile::kSeekEnd:
        if (position > length) {
            return false;
        }
        target = length - position;
        break;
    default:
        return false;
    }
    return target <= length;
}

} // namespace TAVRO::Tools
