#pragma once

#include <TAVRO/PLATFORM/Export.h>

#include <cstdint>
#include <cstring>
#include <string>

// The 16-byte identifier of listeners, messages, story objects, drawings, project items and
// projects, in the standard layout: Data1, Data2, Data3 in host byte order, Data4 as bytes.
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16, "GUID must be 16 bytes");

inline bool operator==(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}
inline bool operator!=(const GUID& a, const GUID& b) {
    return !(a == b);
}

namespace TAVRO::Platform {

// Data4 read as one little-endian unsigned 64-bit number: Data4[7] is the most significant byte.
inline uint64_t GuidData4Value(const GUID& g) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) {
        v = (v << 8) | g.Data4[i];
    }
    return v;
}

// The one order of every GUID-keyed container: Data1, Data2, Data3, then Data4 as above.
inline bool GuidLess(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1) {
        return a.Data1 < b.Data1;
    }
    if (a.Data2 != b.Data2) {
        return a.Data2 < b.Data2;
    }
    if (a.Data3 != b.Data3) {
        return a.Data3 < b.Data3;
    }
    return GuidData4Value(a) < GuidData4Value(b);
}

// Comparator for std::map / std::set keyed by GUID.
struct GuidOrder {
    bool operator()(const GUID& a, const GUID& b) const { return GuidLess(a, b); }
};

// The all-zero GUID, which means "none" (and, as the id of a creating call, "make a new one").
inline constexpr GUID kNullGuid{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline bool IsNullGuid(const GUID& g) {
    return g == kNullGuid;
}

// A new random (version 4, variant 1) GUID. The bytes come from a cryptographic generator that
// the operating system's generator seeds (OpenSSL's DRBG; the kernel's getrandom() itself when
// that fails), drawn in large batches per thread, so one call costs a few nanoseconds. A forked
// child never repeats its parent's GUIDs. Never fails: if no generator can be read, the call
// aborts the process rather than hand out a predictable id.
TAVRO_PLATFORM_API GUID NewGuid();

// The registry form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", 38 characters, upper case.
TAVRO_PLATFORM_API std::string GuidToString(const GUID& g);

// Parses the registry form; upper- and lower-case hexadecimal digits are accepted. Returns false
// and leaves `out` untouched for any other text (wrong length, missing braces or dashes,
// non-hexadecimal digits).
TAVRO_PLATFORM_API bool GuidFromString(const std::string& text, GUID& out);

} // namespace TAVRO::Platform
