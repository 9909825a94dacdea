// The operations of ITools that hand on a host service, with and without a host.

#include "support/WithMockHost.h"

#include "services/SingleInstance.h"
#include "tools/ToolsImp.h"
#include "tools/WaitingResourceManager.h"

#include <TAVRO/APP/AppSystemTable.h>

namespace TAVRO::Test {
namespace {

using namespace APP;
using namespace APP::System;

using ::testing::_;
using ::testing::Return;

using ToolsForwarding = WithMockHost<::testing::Test, BindThroughServices>;

// Each text operation gets its own argument and most answers differ, so a call handed to the wrong
// host method, or with its arguments swapped, meets no matching expectation. WillOnce also demands
// exactly one host call per operation.
TEST_F(ToolsForwarding, TextAndValueOperationsReturnTheHostsAnswersUnchanged) {
    EXPECT_CALL(host, HostTextQueryA("a")).WillOnce(Return("A"));
    EXPECT_CALL(host, HostTextQueryB("b")).WillOnce(Return("B"));
    // An empty answer from a working host must come through as it is, although it looks the same
    // as the failure value without a host.
    EXPECT_CALL(host, HostTextQueryC("c")).WillOnce(Return(""));
    EXPECT_CALL(host, HostTextQueryD("d")).WillOnce(Return("D"));
    EXPECT_CALL(host, HostTextQueryWithValueA("x", 3)).WillOnce(Return("x3"));
    EXPECT_CALL(host, HostTextQueryWithValueB("y", -4)).WillOnce(Return("y-4"));
    EXPECT_CALL(host, HostTextPairTest("p", "q")).WillOnce(Return(true));
    EXPECT_CALL(host, HostTextValueTest("v", 9)).WillOnce(Return(true));
    EXPECT_CALL(host, HostValueA()).WillOnce(Return(11));
    EXPECT_CALL(host, HostValueB()).WillOnce(Return(-12));
    EXPECT_CALL(host, HostValueC()).WillOnce(Return(13));
    // The size travels through the pointers and not the return value, so the mock has to write it.
    // Different width and height reveal swapped pointers.
    EXPECT_CALL(host, GetViewportSize(_, _)).WillOnce([](int32_t* w, int32_t* h) {
        *w = 640;
        *h = 480;
        return true;
    });

    CToolsImp tools;
    EXPECT_EQ(tools.TextQueryA("a"), "A");
    EXPECT_EQ(tools.TextQueryB("b"), "B");
    EXPECT_EQ(tools.TextQueryC("c"), "");
    EXPECT_EQ(tools.TextQueryD("d"), "D");
    EXPECT_EQ(tools.TextQueryWithValueA("x", 3), "x3");
    EXPECT_EQ(tools.TextQueryWithValueB("y", -4), "y-4");
    EXPECT_TRUE(tools.TextPairTest("p", "q"));
    EXPECT_TRUE(tools.TextValueTest("v", 9));
    EXPECT_EQ(tools.HostValueA(), 11);
    EXPECT_EQ(tools.HostValueB(), -12);
    EXPECT_EQ(tools.HostValueC(), 13);
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_TRUE(tools.GetViewportSize(&width, &height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    // Unlike the operations above, this one has no host answer set up and gives false even while a
    // host is bound.
    EXPECT_FALSE(tools.ReservedOp(1, 2));
}

TEST_F(ToolsForwarding, MainWindowIsStoredAndTrueOnlyWhenNotNull) {
    int window = 0;
    // Exactly two host calls are allowed, answered in this order. The third call below passes a
    // null pointer and must be refused without reaching the host, or the expectation is exceeded.
    EXPECT_CALL(host, GetMainWindow()).WillOnce(Return(&window)).WillOnce(Return(nullptr));
    CToolsImp tools;
    void* out = nullptr;
    EXPECT_TRUE(tools.GetMainWindow(&out));
    EXPECT_EQ(out, &window);
    EXPECT_FALSE(tools.GetMainWindow(&out));
    // The null answer has to overwrite the address stored by the first call, so a caller is not
    // left with an old window.
    EXPECT_EQ(out, nullptr);
    EXPECT_FALSE(tools.GetMainWindow(nullptr));
}

// A host writes through both pointers: null ones are refused before the host is asked.
TEST_F(ToolsForwarding, ViewportSizeWithANullPointerIsRefusedWithoutAskingTheHost) {
    EXPECT_CALL(host, GetViewportSize(_, _)).Times(0);
    CToolsImp tools;
    int32_t size = 0;
    EXPECT_FALSE(tools.GetViewportSize(nullptr, &size));
    EXPECT_FALSE(tools.GetViewportSize(&size, nullptr));
    EXPECT_FALSE(tools.GetViewportSize(nullptr, nullptr));
}

TEST(ToolsWithoutHost, EveryHostOperationGivesItsFailureValue) {
    // This test uses no fixture and unbinds the host itself, so its outcome does not depend on
    // what an earlier test left bound.
    BindThroughServices::Bind(nullptr);
    CToolsImp tools;
    EXPECT_EQ(tools.TextQueryA("a"), "");
    EXPECT_EQ(tools.TextQueryD("d"), "");
    EXPECT_EQ(tools.TextQueryWithValueA("x", 1), "");
    EXPECT_FALSE(tools.TextPairTest("p", "q"));
    EXPECT_FALSE(tools.TextValueTest("v", 1));
    EXPECT_EQ(tools.HostValueA(), 0);
    int32_t size = 7;
    EXPECT_FALSE(tools.GetViewportSize(&size, &size));
    void* window = &size;
    EXPECT_FALSE(tools.GetMainWindow(&window));
    // Both start at 5 so that the zeros below prove the failing call wrote them.
    double azimuth = 5;
    double altitude = 5;
    EXPECT_FALSE(tools.ComputeSunPosition(0.5, 0, 6, 21, 12.0, &azimuth, &altitude));
    EXPECT_EQ(azimuth, 0.0);
    EXPECT_EQ(altitude, 0.0);
    // The vector starts with two bytes because a failed write must empty it, not merely leave it
    // alone. The read below then receives this emptied vector.
    std::vector<unsigned char> bytes{1, 2};
    EXPECT_FALSE(tools.WriteHostBlock(1, bytes, 2, "t"));
    EXPECT_TRUE(bytes.empty());
    ExtensionItem item;
    // A field is filled beforehand so that the comparison with a default item shows that a failed
    // read resets the item instead of keeping old contents.
    item.text1 = "kept?";
    EXPECT_FALSE(tools.ReadHostBlock(bytes, item));
    EXPECT_EQ(item, ExtensionItem());
}

} // namespace
} // namespace TAVRO::Test
