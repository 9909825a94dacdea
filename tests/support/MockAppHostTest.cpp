// The defaults of the mock host, on which the service suites rely without stating them.

#include "support/MockAppHost.h"

#include <TAVRO/PLATFORM/Guid.h>

#include <OgreQuaternion.h>

#include <gtest/gtest.h>

#include <cmath>

namespace TAVRO::Test {
namespace {

// Empty bodies are enough here: the collector test uses only the object's address, to see whether
// the host hands the same pointer back.
struct NullCollector : TAVRO::APP::System::IOgreResourceCollector {
    void AddBillboardSet(Ogre::BillboardSet*) override {}
    void AddTextureName(std::string) override {}
    void AddManualObject(Ogre::ManualObject*) override {}
    void AddSecondTextureName(std::string) override {}
    void AddEarlyManualObject(Ogre::ManualObject*) override {}
    void AddEntity(Ogre::Entity*) override {}
    void AddMaterialName(std::string) override {}
    void AddMeshName(std::string) override {}
};
using testing::NiceMock;

TEST(MockAppHost, DefaultsBehaveLikeAnIdleHost) {
    // NiceMock silences gmock's warning about uninteresting calls. With no EXPECT_CALL set, each
    // call below is one.
    NiceMock<MockAppHost> host;
    std::string directory = "unchanged";
    EXPECT_FALSE(host.GetAppDirectory(directory));
    EXPECT_EQ(host.ClaimTempFileName("/tmp/x"), 1);
    EXPECT_EQ(host.GetWaitingResourceName(), "");
    EXPECT_EQ(host.GetSceneManager(), nullptr);
    EXPECT_EQ(host.GetCamera(), nullptr);
    EXPECT_EQ(host.IsMultiProjectMode(), 0);
    EXPECT_TRUE(TAVRO::Platform::IsNullGuid(host.GetActiveProjectId()));
    EXPECT_EQ(host.NormalizePath("/A/b"), "/A/b");
    EXPECT_EQ(host.GetCullingMode(), Ogre::CULL_CLOCKWISE);
    EXPECT_EQ(host.GetOpaqueRenderQueue(), MockAppHost::kOpaqueRenderQueue);
    EXPECT_EQ(host.GetTranslucentRenderQueue(), MockAppHost::kTranslucentRenderQueue);

    // Three different values, one of them negative, make a swapped axis or a lost sign show up.
    const Ogre::Vector3 p = host.ConvertWorldPoint(1.5, -2.0, 3.0);
    // All three values are exact in float, so exact equality holds despite the narrowing from
    // double.
    EXPECT_EQ(p, Ogre::Vector3(1.5f, -2.0f, 3.0f));
}

// With every action cleared (Mock::VerifyAndClear drops the ON_CALL defaults too), the call
// falls back on gmock's built-in default, which must be a defined vector.
TEST(MockAppHost, ConvertWorldPointWithoutAnyActionGivesTheZeroVector) {
    NiceMock<MockAppHost> host;
    testing::Mock::VerifyAndClear(&host);
    const Ogre::Vector3 first = host.ConvertWorldPoint(1.5, -2.0, 3.0);
    // Other coordinates than in the first call, so a result that merely echoed its arguments could
    // not pass.
    const Ogre::Vector3 second = host.ConvertWorldPoint(-7.0, 8.0, 9.0);
    EXPECT_EQ(first, Ogre::Vector3::ZERO);
    EXPECT_EQ(second, Ogre::Vector3::ZERO);
}

TEST(MockAppHost, AngleDefaultsAreRealConversions) {
    NiceMock<MockAppHost> host;
    // EXPECT_DOUBLE_EQ accepts four units in the last place, which leaves room for rounding in the
    // conversions.
    EXPECT_DOUBLE_EQ(host.GetPi(), M_PI);
    EXPECT_DOUBLE_EQ(host.RadiansToDegrees(M_PI / 2), 90.0);
    EXPECT_DOUBLE_EQ(host.DegreesToRadians(180.0), M_PI);
}

// Tokens of nested scoped states differ, and the collector set is the one read back.
TEST(MockAppHost, TokensDifferAndCollectorIsKept) {
    NiceMock<MockAppHost> host;
    // The tokens come from two different push methods, so they must differ across kinds of state
    // as well.
    const int32_t first = host.PushTexMapUser();
    const int32_t second = host.PushRenderStyleUser();
    EXPECT_NE(first, second);

    EXPECT_EQ(host.GetResourceCollector(), nullptr);
    NullCollector collector;
    host.SetResourceCollector(&collector);
    EXPECT_EQ(host.GetResourceCollector(), &collector);
    // Null detaches the collector. It is declared after the host and so destroyed first; after
    // this call the host no longer refers to it.
    host.SetResourceCollector(nullptr);
    EXPECT_EQ(host.GetResourceCollector(), nullptr);
}

TEST(MockAppHost, ScreenElementNamesDifferPerId) {
    NiceMock<MockAppHost> host;
    std::string a;
    std::string b;
    const GUID idA = TAVRO::Platform::NewGuid();
    const GUID idB = TAVRO::Platform::NewGuid();
    // EXPECT_EQ takes a by reference and compares after the call has returned, so the right side
    // is the newly written name and not the initial empty string.
    EXPECT_EQ(host.MakeScreenElementName(a, idA), a);
    host.MakeScreenElementName(b, idB);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, TAVRO::Platform::GuidToString(idA));
}

TEST(MockAppHost, DecomposeMatrixSplitsTranslationScaleAndRotation) {
    NiceMock<MockAppHost> host;
    const Ogre::Quaternion turn(Ogre::Degree(90), Ogre::Vector3::UNIT_Z);
    Ogre::Matrix4 matrix;
    // The transform scales first, then turns, then translates: the point (1, 0, 0) becomes (2, 0,
    // 0), then (0, 2, 0), then (1, 4, 3).
    matrix.makeTransform(Ogre::Vector3(1, 2, 3), Ogre::Vector3(2, 2, 2), turn);

    Ogre::Vector3 translation;
    Ogre::Vector3 scale;
    Ogre::Matrix4 rotation;
    // ASSERT ends the test on failure, since the checks below read outputs that only a successful
    // split is expected to fill.
    ASSERT_TRUE(host.DecomposeMatrix(matrix, translation, scale, rotation));
    EXPECT_TRUE(translation.positionEquals(Ogre::Vector3(1, 2, 3)));
    EXPECT_TRUE(scale.positionEquals(Ogre::Vector3(2, 2, 2)));
    // A quarter turn about z takes x to y.
    EXPECT_TRUE((rotation * Ogre::Vector3::UNIT_X).positionEquals(Ogre::Vector3::UNIT_Y, 1e-5f));
    // The 4x4 result must hold the turn alone; with the translation left in, the product above
    // would be (1, 3, 3).
    EXPECT_TRUE(rotation.getTrans().positionEquals(Ogre::Vector3::ZERO));
}

} // namespace
} // namespace TAVRO::Test
