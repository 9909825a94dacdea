// The virtual tables of the tools library's classes are part of the binary interface with the
// host and plug-ins: each operation must sit at its fixed index.

#include <TAVRO/TOOLS/CWaitingResourceApp.h>
#include <TAVRO/TOOLS/IDataFile.h>
#include <TAVRO/TOOLS/IDataStreamRead.h>
#include <TAVRO/TOOLS/IDataStreamWrite.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace TAVRO::Test {
namespace {

using namespace TAVRO::Tools;

// Itanium ABI: a pointer to a virtual member holds 1 + 8 * its table index in its first word.
template <class Member> long TableIndex(Member member) {
    // Two words because such a pointer pairs the function word with an adjustment of the object
    // pointer; only the first is read here.
    std::uintptr_t words[2];
    static_assert(sizeof(member) == sizeof(words), "two-word member pointers");
    std::memcpy(words, &member, sizeof words);
    // An odd first word marks a virtual member: 17 gives (17 - 1) / 8 = 2. An even one is a plain
    // function address and gives -1, which matches no expected index, so a member that stops being
    // virtual fails its check.
    return (words[0] & 1) != 0 ? static_cast<long>((words[0] - 1) / sizeof(void*)) : -1;
}

// Indices 0 and 1 are the two entries of the virtual destructor.
TEST(TableOrderTest, WriteStreamKeepsItsOrder) {
    using W = IDataStreamWrite;
    // The row order is the expected table order, so an operation added to the table needs its row
    // at the same place. The casts pick one overload each, as every overload has an entry of its
    // own.
    const long indices[] = {
        TableIndex(&W::GetPosition),
        TableIndex(&W::Length),
        TableIndex(&W::WriteBuffer),
        TableIndex(static_cast<bool (W::*)(const GUID&)>(&W::WriteID)),
        TableIndex(static_cast<bool (W::*)(int)>(&W::WriteID)),
        TableIndex(static_cast<bool (W::*)(unsigned int)>(&W::Write)),
        TableIndex(static_cast<bool (W::*)(unsigned long long)>(&W::Write)),
        TableIndex(static_cast<bool (W::*)(unsigned long)>(&W::Write)),
        TableIndex(static_cast<bool (W::*)(const std::string&)>(&W::Write)),
        TableIndex(static_cast<bool (W::*)(float)>(&W::Write)),
        TableIndex(static_cast<bool (W::*)(double)>(&W::Write)),
        TableIndex(static_cast<bool (W::*)(bool)>(&W::Write)),
        TableIndex(static_cast<bool (W::*)(int)>(&W::Write)),
    };
    // The first row belongs at index 2, right after the destructor's entries, and the 13 rows
    // therefore cover indices 2 to 14.
    for (long i = 0; i < static_cast<long>(std::size(indices)); ++i) {
        EXPECT_EQ(indices[i], i + 2) << "entry " << i;
    }
}

TEST(TableOrderTest, ReadStreamKeepsItsOrder) {
    using R = IDataStreamRead;
    // Mirrors the write stream row for row, with reference parameters in the casts because these
    // overloads return their value through the argument.
    const long indices[] = {
        TableIndex(&R::GetPosition),
        TableIndex(&R::Length),
        TableIndex(&R::ReadBuffer),
        TableIndex(static_cast<bool (R::*)(GUID&)>(&R::ReadID)),
        TableIndex(static_cast<bool (R::*)(int&)>(&R::ReadID)),
        TableIndex(static_cast<bool (R::*)(unsigned int&)>(&R::Read)),
        TableIndex(static_cast<bool (R::*)(unsigned long long&)>(&R::Read)),
        TableIndex(static_cast<bool (R::*)(unsigned long&)>(&R::Read)),
        TableIndex(static_cast<bool (R::*)(std::string&)>(&R::Read)),
        TableIndex(static_cast<bool (R::*)(float&)>(&R::Read)),
        TableIndex(static_cast<bool (R::*)(double&)>(&R::Read)),
        TableIndex(static_cast<bool (R::*)(bool&)>(&R::Read)),
        TableIndex(static_cast<bool (R::*)(int&)>(&R::Read)),
    };
    for (long i = 0; i < static_cast<long>(std::size(indices)); ++i) {
        EXPECT_EQ(indices[i], i + 2) << "entry " << i;
    }
}

// These members are named without casts, which compiles only while none of them is overloaded.
// Length comes before GetPosition here, the reverse of the two streams.
TEST(TableOrderTest, DataFileAndWaitingResourceKeepTheirOrder) {
    EXPECT_EQ(TableIndex(&IDataFile::Open), 2);
    EXPECT_EQ(TableIndex(&IDataFile::Close), 3);
    EXPECT_EQ(TableIndex(&IDataFile::Length), 4);
    EXPECT_EQ(TableIndex(&IDataFile::GetPosition), 5);
    EXPECT_EQ(TableIndex(&IDataFile::Seek), 6);
    EXPECT_EQ(TableIndex(&IDataFile::Reset), 7);
    EXPECT_EQ(TableIndex(&IDataFile::MoveBegin), 8);
    EXPECT_EQ(TableIndex(&IDataFile::IsOpen), 9);

    // Waiting and releasing take the first two entries after the destructor's.
    EXPECT_EQ(TableIndex(&CWaitingResourceApp::WaitingUntilOwn), 2);
    EXPECT_EQ(TableIndex(&CWaitingResourceApp::Release), 3);
}

} // namespace
} // namespace TAVRO::Test
