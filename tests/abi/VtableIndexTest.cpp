// The slot reader itself, on classes whose layout is known.

#include "abi/VtableIndex.h"

#include <gtest/gtest.h>

namespace TAVRO::Test {
namespace {

struct WithDestructor {
    virtual ~WithDestructor() = default;
    virtual int First() = 0;
    virtual int Second(int) = 0;
    virtual int Second(double) = 0;
    int NotVirtual() { return 0; }
};

struct WithoutDestructor {
    virtual int First() = 0;
    virtual int Second() = 0;
};

// A virtual destructor takes two entries; overloads take one each, in declaration order; a
// non-virtual member has no index.
TEST(VtableIndex, ReadsDeclarationOrder) {
    EXPECT_EQ(VtableIndex(&WithDestructor::First), 2);
    EXPECT_EQ(VtableIndex(static_cast<int (WithDestructor::*)(int)>(&WithDestructor::Second)), 3);
    EXPECT_EQ(VtableIndex(static_cast<int (WithDestructor::*)(double)>(&WithDestructor::Second)),
              4);
    EXPECT_EQ(VtableIndex(&WithDestructor::NotVirtual), -1);
    EXPECT_EQ(VtableEntryCount<WithDestructor>(), 5);

    EXPECT_EQ(VtableIndex(&WithoutDestructor::First), 0);
    EXPECT_EQ(VtableIndex(&WithoutDestructor::Second), 1);
    EXPECT_EQ(VtableEntryCount<WithoutDestructor>(), 2);
}

} // namespace
} // namespace TAVRO::Test
