/*
 * Ties each typed write to its matching read and to the exact bytes that must lie between them. A
 * test calls a case's write on a stream, compares or joins the bytes, rewinds and calls its read.
 * The stream holds no type marks, so joined cases must be read back in table order. Numbers are
 * little-endian, and a string is a 32-bit byte count followed by its bytes. Each encoding has at
 * least one byte, which the tests that cut one off depend on.
 */
#pragma once

// The table of every typed stream operation with a value and the bytes it must take, shared by
// the encoding, round-trip and read-past-the-end tests.

#include <TAVRO/TOOLS/IDataStreamRead.h>
#include <TAVRO/TOOLS/IDataStreamWrite.h>

#include <climits>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace TAVRO::Test {

// One operation in both directions. The callables hold their values by copy, so a case stays
// usable after the function that built it has returned.
struct StreamCase {
    std::string name;
    std::vector<unsigned char> bytes; // the encoding
    std::function<bool(Tools::IDataStreamWrite&)> write;
    // Reads with the matching overload into an out-parameter that holds the value itself
    // beforehand; `matches` tells whether it holds the value afterwards.
    std::function<bool(Tools::IDataStreamRead&, bool& matches)> read;
};

// Compares the stored bits because == would not do for floating point: a NaN is unequal to itself,
// and 0.0 equals -0.0. T must be a plain value type without padding.
template <class T> bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
// Strings need their own overload, since the bytes of a string object include pointers and sizes
// rather than just its text. A non-template function wins over the template for the same
// arguments.
inline bool SameBits(const std::string& a, const std::string& b) {
    return a == b;
}

// T selects the Write and Read overloads, so the literal passed in matters: 1.5f tests float,
// while 1.5 would test double.
template <class T>
StreamCase TypedCase(std::string name, T value, std::vector<unsigned char> bytes) {
    return StreamCase{std::move(name), std::move(bytes),
                      [value](Tools::IDataStreamWrite& w) { return w.Write(value); },
                      [value](Tools::IDataStreamRead& r, bool& matches) {
                          // Starts with the expected value so that, after a failed read, matches
                          // reports whether the read left the variable alone.
                          T out = value;
                          bool ok = r.Read(out);
                          matches = SameBits(out, value);
                          return ok;
                      }};
}

inline std::vector<StreamCase> AllStreamCases() {
    // The first three fields are stored little-endian and the last eight bytes in their given
    // order: 0x3FE287CC becomes CC 87 E2 3F, but A7 69 stays A7 69.
    const GUID tempFileId{
        0x3FE287CC, 0x6B48, 0x4DC5, {0xA7, 0x69, 0xAF, 0x9E, 0x61, 0x6D, 0x1F, 0x28}};
    double nan;
    // The NaN is built from its bits to control the payload. The lowest bit is set and must come
    // back as the leading 0x01 of the encoding.
    const uint64_t nanBits = 0x7FF8000000000001ull;
    std::memcpy(&nan, &nanBits, 8);
    // Two entries need care. An unsigned long takes four bytes in the stream whatever its size in
    // memory, and the string with a NUL passes its count of 5, since a plain literal would end at
    // the NUL.
    std::vector<StreamCase> cases = {
        StreamCase{"WriteBuffer",
                   {0x01, 0x02, 0x03},
                   [](Tools::IDataStreamWrite& w) { return w.WriteBuffer("\x01\x02\x03", 3); },
                   [](Tools::IDataStreamRead& r, bool& matches) {
                       unsigned char out[3] = {0x01, 0x02, 0x03};
                       bool ok = r.ReadBuffer(out, 3);
                       matches = out[0] == 1 && out[1] == 2 && out[2] == 3;
                       return ok;
                   }},
        StreamCase{"WriteID(GUID)",
                   {0xCC, 0x87, 0xE2, 0x3F, 0x48, 0x6B, 0xC5, 0x4D, 0xA7, 0x69, 0xAF, 0x9E, 0x61,
                    0x6D, 0x1F, 0x28},
                   [tempFileId](Tools::IDataStreamWrite& w) { return w.WriteID(tempFileId); },
                   [tempFileId](Tools::IDataStreamRead& r, bool& matches) {
                       GUID out = tempFileId;
                       bool ok = r.ReadID(out);
                       matches = out == tempFileId;
                       return ok;
                   }},
        StreamCase{"WriteID(int)",
                   {0xFE, 0xFF, 0xFF, 0xFF},
                   [](Tools::IDataStreamWrite& w) { return w.WriteID(-2); },
                   [](Tools::IDataStreamRead& r, bool& matches) {
                       // The int variable selects the integer overload of ReadID. In two's
                       // complement -2 is 0xFFFFFFFE, hence FE FF FF FF.
                       int out = -2;
                       bool ok = r.ReadID(out);
                       matches = out == -2;
                       return ok;
                   }},
        TypedCase("unsigned int", 0x01020304u, {0x04, 0x03, 0x02, 0x01}),
        TypedCase("unsigned long long", 0x0102030405060708ull,
                  {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}),
        TypedCase("unsigned long", 0xFFFFFFFEul, {0xFE, 0xFF, 0xFF, 0xFF}),
        TypedCase("string", std::string("ab"), {0x02, 0x00, 0x00, 0x00, 0x61, 0x62}),
        TypedCase("empty string", std::string(), {0x00, 0x00, 0x00, 0x00}),
        TypedCase("string with UTF-8 and NUL", std::string("中\0x", 5),
                  {0x05, 0x00, 0x00, 0x00, 0xE4, 0xB8, 0xAD, 0x00, 0x78}),
        TypedCase("float", 1.5f, {0x00, 0x00, 0xC0, 0x3F}),
        TypedCase("double", -2.0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0}),
        TypedCase("double NaN payload", nan, {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x7F}),
        TypedCase("bool true", true, {0x01}),
        TypedCase("bool false", false, {0x00}),
        TypedCase("int", INT_MIN, {0x00, 0x00, 0x00, 0x80}),
    };
    return cases;
}

} // namespace TAVRO::Test
