/*
 * Checks the order, the text form and the generation of GUIDs. Expected values are built field by
 * field with MakeGuid or from raw memory with FromMemoryBytes, then compared, formatted or parsed.
 * GuidOrder also serves as the comparator of the sets that count distinct results, so the
 * uniqueness tests rely on the order tests. Generation is tried in one thread, in several threads
 * and across a fork.
 */
#include <TAVRO/PLATFORM/Guid.h>

#include "platform/ChildProcess.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include <unistd.h>

namespace TAVRO::Test {
namespace {

using TAVRO::Platform::GuidFromString;
using TAVRO::Platform::GuidLess;
using TAVRO::Platform::GuidOrder;
using TAVRO::Platform::GuidToString;
using TAVRO::Platform::NewGuid;

// Fills Data4 from index 0 and leaves the rest zero: {0xFF} sets Data4[0] alone, and {} gives
// eight zeros. d4 must hold no more than eight values.
GUID MakeGuid(uint32_t d1, uint16_t d2, uint16_t d3, std::initializer_list<uint8_t> d4) {
    GUID g{d1, d2, d3, {0, 0, 0, 0, 0, 0, 0, 0}};
    int i = 0;
    for (uint8_t b : d4) {
        g.Data4[i++] = b;
    }
    return g;
}

// Copies the bytes as they lie in memory, so the integer fields take the machine's byte order. The
// list must hold at least sizeof(GUID) bytes, which is 16.
GUID FromMemoryBytes(std::initializer_list<uint8_t> bytes) {
    GUID g;
    std::vector<uint8_t> v(bytes);
    std::memcpy(&g, v.data(), sizeof(GUID));
    return g;
}

struct OrderCase {
    const char* what;
    GUID smaller;
    GUID larger;
};

// Each pair is ordered by its most significant difference, whatever the later fields hold.
TEST(GuidOrderTest, OrdersByData1Data2Data3ThenData4AsLittleEndianNumber) {
    // Data4 counts as a number whose last byte weighs most: 0xFF in Data4[0] is 255, while 0x01 in
    // Data4[7] is 2^56 and therefore larger. In the second row a signed comparison would turn
    // 0x80000000 negative and reverse the result.
    const OrderCase cases[] = {
        {"Data1 first", MakeGuid(1, 9, 9, {9, 9, 9, 9, 9, 9, 9, 9}), MakeGuid(2, 0, 0, {})},
        {"Data1 unsigned", MakeGuid(0x7FFFFFFF, 0, 0, {}), MakeGuid(0x80000000, 0, 0, {})},
        {"Data2 next", MakeGuid(1, 1, 9, {9, 9, 9, 9, 9, 9, 9, 9}), MakeGuid(1, 2, 0, {})},
        {"Data3 next", MakeGuid(1, 1, 1, {9, 9, 9, 9, 9, 9, 9, 9}), MakeGuid(1, 1, 2, {})},
        {"Data4[7] outweighs Data4[0]", MakeGuid(1, 1, 1, {0xFF, 0, 0, 0, 0, 0, 0, 0}),
         MakeGuid(1, 1, 1, {0, 0, 0, 0, 0, 0, 0, 0x01})},
        {"Data4[7] outweighs Data4[6]", MakeGuid(1, 1, 1, {0, 0, 0, 0, 0, 0, 0xFF, 0x01}),
         MakeGuid(1, 1, 1, {0, 0, 0, 0, 0, 0, 0x00, 0x02})},
        {"Data4[1] outweighs Data4[0]", MakeGuid(1, 1, 1, {0xFF, 0x00}),
         MakeGuid(1, 1, 1, {0x00, 0x01})},
    };
    for (const OrderCase& c : cases) {
        EXPECT_TRUE(GuidLess(c.smaller, c.larger)) << c.what;
        EXPECT_FALSE(GuidLess(c.larger, c.smaller)) << c.what;
        // A value must not be less than itself, or std::set would lose its ordering rule and could
        // store duplicates.
        EXPECT_FALSE(GuidLess(c.smaller, c.smaller)) << c.what;
    }
}

TEST(GuidOrderTest, SetIteratesInGuidOrder) {
    std::set<GUID, GuidOrder> ids = {
        MakeGuid(1, 1, 1, {0, 0, 0, 0, 0, 0, 0, 1}),
        MakeGuid(1, 1, 1, {0xFF}),
        MakeGuid(0, 5, 5, {}),
        MakeGuid(1, 0, 7, {}),
    };
    // Data1 puts the 0 first, then Data2 puts 0 before 1 although that entry's Data3 is 7. The
    // last two differ in Data4 alone, where 0xFF at index 0 is less than 1 at index 7.
    std::vector<GUID> expected = {
        MakeGuid(0, 5, 5, {}),
        MakeGuid(1, 0, 7, {}),
        MakeGuid(1, 1, 1, {0xFF}),
        MakeGuid(1, 1, 1, {0, 0, 0, 0, 0, 0, 0, 1}),
    };
    EXPECT_EQ(std::vector<GUID>(ids.begin(), ids.end()), expected);
}

TEST(GuidTextTest, FormatsRegistryFormFromMemoryLayout) {
    // On a little-endian machine the first four bytes CC 87 E2 3F read as 0x3FE287CC, so the first
    // three groups print reversed from memory. The eight Data4 bytes print in memory order.
    GUID tempFileId = FromMemoryBytes({0xCC, 0x87, 0xE2, 0x3F, 0x48, 0x6B, 0xC5, 0x4D, 0xA7, 0x69,
                                       0xAF, 0x9E, 0x61, 0x6D, 0x1F, 0x28});
    EXPECT_EQ(GuidToString(tempFileId), "{3FE287CC-6B48-4DC5-A769-AF9E616D1F28}");
    EXPECT_EQ(GuidToString(TAVRO::Platform::kNullGuid), "{00000000-0000-0000-0000-000000000000}");
    // Every digit in every position group, and the largest value of each field.
    EXPECT_EQ(GuidToString(MakeGuid(0x01234567, 0x89AB, 0xCDEF,
                                    {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10})),
              "{01234567-89AB-CDEF-FEDC-BA9876543210}");
    EXPECT_EQ(GuidToString(MakeGuid(0xFFFFFFFF, 0xFFFF, 0xFFFF,
                                    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})),
              "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}");
}

TEST(GuidTextTest, ParsesUpperAndLowerCaseAndRoundTrips) {
    GUID parsed{};
    ASSERT_TRUE(GuidFromString("{2d78e5ca-c392-60ce-b9aa-891ee56c8886}", parsed));
    EXPECT_EQ(parsed, MakeGuid(0x2D78E5CA, 0xC392, 0x60CE,
                               {0xB9, 0xAA, 0x89, 0x1E, 0xE5, 0x6C, 0x88, 0x86}));
    // Lower-case input comes back in upper case, so parsing and formatting preserve the value but
    // not the spelling.
    EXPECT_EQ(GuidToString(parsed), "{2D78E5CA-C392-60CE-B9AA-891EE56C8886}");

    for (int i = 0; i < 100; ++i) {
        GUID g = NewGuid();
        GUID back{};
        ASSERT_TRUE(GuidFromString(GuidToString(g), back));
        EXPECT_EQ(back, g);
    }
}

TEST(GuidTextTest, RefusesMalformedTextAndLeavesOutputUntouched) {
    const char* bad[] = {
        "",
        "2D78E5CA-C392-60CE-B9AA-891EE56C8886",     // no braces
        "{2D78E5CA-C392-60CE-B9AA-891EE56C888}",    // one digit short
        "{2D78E5CA-C392-60CE-B9AA-891EE56C88860}",  // one digit more
        "(2D78E5CA-C392-60CE-B9AA-891EE56C8886)",   // wrong brackets
        "{2D78E5CA-C392-60CE-B9AA-891EE56C8886",    // closing brace missing
        "{2D78E5CAC-392-60CE-B9AA-891EE56C8886}",   // dash moved
        "{2D78E5CA-C392-60CE-B9AA891EE56C88-86}",   // dash moved in Data4
        "{2D78E5CA-C392-60CE-B9AG-891EE56C8886}",   // not hexadecimal
        "{2D78E5CA-C392-60CE-B9AA-891EE56C888 }",   // space
        "{+D78E5CA-C392-60CE-B9AA-891EE56C8886}",   // sign
        "{2D78E5CA-C392-60CE-B9AA-891EE56C8886}\n", // trailing text
    };
    // No field of the sentinel matches the malformed texts, so a parser that stored some fields
    // before noticing the error would be caught.
    const GUID sentinel = MakeGuid(0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4});
    for (const char* text : bad) {
        GUID out = sentinel;
        EXPECT_FALSE(GuidFromString(text, out)) << text;
        EXPECT_EQ(out, sentinel) << text;
    }
    GUID out = sentinel;
    // The octal escape ends before the 8, which is not an octal digit, so the text holds one zero
    // byte followed by "886}". Passing 38 keeps that byte inside the string, whose length is then
    // right for a GUID: 36 characters and two braces. The refusal must come from the byte itself.
    EXPECT_FALSE(GuidFromString(std::string("{2D78E5CA-C392-60CE-B9AA-891EE56C\0886}", 38), out));
    EXPECT_EQ(out, sentinel);
}

TEST(NewGuidTest, IsVersionFourVariantOneAndUnique) {
    std::set<GUID, GuidOrder> seen;
    const int count = 100000;
    for (int i = 0; i < count; ++i) {
        GUID g = NewGuid();
        // The version is the top four bits of Data3, so 0x4ABC >> 12 gives 4. The variant is the
        // top two bits of Data4[0], which must be 10, allowing 0x80 to 0xBF.
        ASSERT_EQ(g.Data3 >> 12, 4) << GuidToString(g);
        ASSERT_EQ(g.Data4[0] & 0xC0, 0x80) << GuidToString(g);
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(count));
}

TEST(NewGuidTest, ThreadsDrawDifferentGuids) {
    const int perThread = 5000;
    // The outer vector gets its full size before the threads start, so their references stay
    // valid. Each thread appends to its own list and needs no lock.
    std::vector<std::vector<GUID>> drawn(4);
    std::vector<std::thread> threads;
    for (auto& list : drawn) {
        threads.emplace_back([&list] {
            for (int i = 0; i < perThread; ++i) {
                list.push_back(NewGuid());
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    // Merging starts after the joins, when no list changes any more. A GUID drawn by two threads
    // would collapse in the set and leave fewer than 4 * 5000 = 20000.
    std::set<GUID, GuidOrder> all;
    for (const auto& list : drawn) {
        all.insert(list.begin(), list.end());
    }
    EXPECT_EQ(all.size(), drawn.size() * perThread);
}

// A forked child starts with its parent's unused random bytes; it must not hand out the GUIDs
// the parent hands out next.
TEST(NewGuidTest, ForkedChildDrawsOtherGuidsThanItsParent) {
    NewGuid(); // fills this thread's batch before the fork
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    int code = TAVRO::Test::RunInForkedChild([&] {
        // This is the child's first draw after the fork, and the parent's first one follows in the
        // last line. If both went on from the same copied bytes, the two would be equal.
        GUID g = NewGuid();
        return write(fds[1], &g, sizeof g) == static_cast<ssize_t>(sizeof g) ? 0 : 1;
    });
    // The parent closes its write end before reading, so a pipe without data would report its end
    // instead of blocking the read.
    close(fds[1]);
    ASSERT_EQ(code, 0);
    GUID fromChild{};
    ASSERT_EQ(read(fds[0], &fromChild, sizeof fromChild), static_cast<ssize_t>(sizeof fromChild));
    close(fds[0]);
    EXPECT_NE(NewGuid(), fromChild);
}

} // namespace
} // namespace TAVRO::Test
