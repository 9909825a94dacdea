// The four scoped host helpers: a token from the host on construction, handed back on
// destruction, nested helpers in reverse order.

#include "support/WithMockHost.h"

#include "services/ScopedHostHelpers.h"

namespace TAVRO::Test {
namespace {

using namespace APP;

using ::testing::InSequence;
using ::testing::Return;

using ScopedHostHelpers = WithMockHost<::testing::Test, BindThroughServices>;

TEST_F(ScopedHostHelpers, NestedHelpersHandTheirTokensBackInReverseOrder) {
    {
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
        EXPECT_CALL(host, PushRenderStyleUser()).WillOnce(Return(-41));
        EXPECT_CALL(host, PopRenderStyleUser(-41));
        EXPECT_CALL(host, PopRenderStyleUser(40));
    }
    {
        ScopedProgressTraceOff outer;
        ScopedProgressTraceOff inner;
    }
    {
        ScopedWaitingSkip outer;
        ScopedWaitingSkip inner;
    }
    {
        ScopedTexMapUser outer;
        ScopedTexMapUser inner;
    }
    {
        ScopedRenderStyleUser outer;
        ScopedRenderStyleUser inner;
    }
}

// A helper made while no host is bound takes no token, so it hands nothing back to a host bound
// before it goes.
TEST_F(ScopedHostHelpers, WithoutAHostAtConstructionNothingIsHandedBack) {
    EXPECT_CALL(host, RestoreProgressTrace(testing::_)).Times(0);
    EXPECT_CALL(host, RestoreWaiting(testing::_)).Times(0);
    EXPECT_CALL(host, PopTexMapUser(testing::_)).Times(0);
    EXPECT_CALL(host, PopRenderStyleUser(testing::_)).Times(0);
    BindThroughServices::Bind(nullptr);
    {
        ScopedProgressTraceOff a;
        ScopedWaitingSkip b;
        ScopedTexMapUser c;
        ScopedRenderStyleUser d;
        BindThroughServices::Bind(&host);
    }
}

} // namespace
} // namespace TAVRO::Test
