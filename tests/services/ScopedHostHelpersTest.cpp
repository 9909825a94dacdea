// The four scoped host helpers: a token from the host on construction, handed back on
// destruction, nested helpers in reverse order.

#include "support/WithMockHost.h"

#include "services/ScopedHostHelpers.h"

namespace TAVRO::Test {
namespace {

using namespace APP;

using ::testing::InSequence;
using ::testing::Return;

using ScopedHostHelpers = WithMockHost<>;

// The two helpers of a pair get different tokens, so one that hands back the other's token, or
// hands back too early, breaks the expected sequence.
TEST_F(ScopedHostHelpers, NestedHelpersHandTheirTokensBackInReverseOrder) {
    {
        // Every expectation made while this object lives joins one sequence, which stays in force
        // for the helpers created after this block.
        InSequence order;
        EXPECT_CALL(host, ShieldOffProgressTrace()).WillOnce(Return(10));
        EXPECT_CALL(host, ShieldOffProgressTrace()).WillOnce(Return(11));
        EXPECT_CALL(host, RestoreProgressTrace(11));
        EXPECT_CALL(host, RestoreProgressTrace(10));
        EXPECT_CALL(host, SkipWaiting()).WillOnce(Return(20));
        EXPECT_CALL(host, SkipWaiting()).WillOnce(Return(21));
        EXPECT_CALL(host, RestoreWaiting(21));
        EXPECT_CALL(host, RestoreWaiting(20));
        EXPECT_CALL(host, PushTexMapUser()).WillOnce(Return(30));
        EXPECT_CALL(host, PushTexMapUser()).WillOnce(Return(31));
        EXPECT_CALL(host, PopTexMapUser(31));
        EXPECT_CALL(host, PopTexMapUser(30));
        EXPECT_CALL(host, PushRenderStyleUser()).WillOnce(Return(40));
        // A negative token is a token like any other and must come back unchanged.
        EXPECT_CALL(host, PushRenderStyleUser()).WillOnce(Return(-41));
        EXPECT_CALL(host, PopRenderStyleUser(-41));
        EXPECT_CALL(host, PopRenderStyleUser(40));
    }
    {
        // Locals are destroyed in reverse order of declaration: inner returns 11 before outer
        // returns 10.
        CProgressTrace_ShieldOff outer;
        CProgressTrace_ShieldOff inner;
    }
    {
        CWaiting_SkipHelper outer;
        CWaiting_SkipHelper inner;
    }
    {
        CStackTexMapUser outer;
        CStackTexMapUser inner;
    }
    {
        CStackRenderStyleUser outer;
        CStackRenderStyleUser inner;
    }
}

TEST_F(ScopedHostHelpers, WithoutAHostAtConstructionNothingIsHandedBack) {
    EXPECT_CALL(host, PopTexMapUser(testing::_)).Times(0);
    GetAppManager()->SetHost(nullptr);
    CStackTexMapUser helper;
    // The host is back before the helper is destroyed at the end of the body. A helper that looked
    // for a host only in its destructor would reach the mock here and break the Times(0).
    GetAppManager()->SetHost(&host);
}

// This test has no fixture, so it clears the host itself; it passes when all four constructors and
// destructors run without a host.
TEST(ScopedHostHelpersWithoutHost, DoNothing) {
    GetAppManager()->SetHost(nullptr);
    CProgressTrace_ShieldOff a;
    CWaiting_SkipHelper b;
    CStackTexMapUser c;
    CStackRenderStyleUser d;
}

} // namespace
} // namespace TAVRO::Test
