// Making a member project when memory runs out: whichever allocation fails, LoadMember answers
// false, lets no exception out and adds no member (the sanitizer build also sees any leak).

#include "project/ProjectTestSupport.h"

#include "support/LargestAllocation.h"

namespace TAVRO::Test {
namespace {

using MemberAllocationTest = ProjectTest;

TEST_F(MemberAllocationTest, LoadMemberFailsCleanlyWhenAnAllocationFails) {
    const GUID id = MakeGuid(42);
    CMultiModeProjectImp& multi = Service().Multi();
    bool refused = true;
    for (long n = 0; refused && n < 1000; ++n) {
        RefuseAllocation(n);
        bool loaded = true;
        // No data file: the member is made, then its load fails at once without allocating.
        EXPECT_NO_THROW(loaded = multi.LoadMember(&id, nullptr, 109, false)) << "allocation " << n;
        refused = AllocationRefused();
        RefuseAllocation(-1);
        EXPECT_FALSE(loaded);
        if (refused) {
            EXPECT_EQ(multi.FindMember(id), nullptr) << "allocation " << n;
        } else {
            EXPECT_NE(multi.FindMember(id), nullptr);
        }
        multi.DeleteAllMembers();
    }
    EXPECT_FALSE(refused) << "making a member kept allocating";
}

} // namespace
} // namespace TAVRO::Test
