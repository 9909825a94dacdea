/*
 * Gives the mock its idle behaviour through ON_CALL, which sets what a call does without expecting
 * it. Fixed answers use Return; slots that compute or remember something use lambdas, some of
 * which keep their state in the mock. Slots not named here fall back on gmock's built-in results.
 */
#include "support/MockAppHost.h"

#include <TAVRO/PLATFORM/Guid.h>

#include <OgreQuaternion.h>

#include <cmath>

namespace TAVRO::Test {

using testing::_;
using testing::Invoke;
using testing::Return;
using testing::ReturnArg;

MockAppHost::MockAppHost() {
    ON_CALL(*this, GetAppDirectory(_)).WillByDefault(Return(false));
    ON_CALL(*this, ClaimTempFileName(_)).WillByDefault(Return(uint8_t{1}));
    ON_CALL(*this, NormalizePath(_)).WillByDefault(ReturnArg<0>());
    ON_CALL(*this, SyncPerspectiveCamera()).WillByDefault(Return(true));
    ON_CALL(*this, GetSceneManager()).WillByDefault(Return(nullptr));
    ON_CALL(*this, GetCamera()).WillByDefault(Return(nullptr));
    ON_CALL(*this, SetCameraFrame(_, _, _, _, _, _, _, _, _)).WillByDefault(Return(true));
    ON_CALL(*this, CameraChanged(_, _)).WillByDefault(Return(true));
    ON_CALL(*this, HasSceneOrigin()).WillByDefault(Return(false));
    ON_CALL(*this, ConvertWorldPoint(_, _, _))
        .WillByDefault(Invoke([](double x, double y, double z) {
            // Where OGRE's Real is float, large coordinates lose digits: 16777217.0 arrives as
            // 16777216.
            return Ogre::Vector3(static_cast<Ogre::Real>(x), static_cast<Ogre::Real>(y),
                                 static_cast<Ogre::Real>(z));
        }));

    ON_CALL(*this, GetPi()).WillByDefault(Return(M_PI));
    // Uses M_PI directly, so a test that overrides GetPi does not change the conversions. 90
    // degrees gives about 1.5708 and converts back to 90.
    ON_CALL(*this, RadiansToDegrees(_)).WillByDefault(Invoke([](double radians) {
        return radians * 180.0 / M_PI;
    }));
    ON_CALL(*this, DegreesToRadians(_)).WillByDefault(Invoke([](double degrees) {
        return degrees * M_PI / 180.0;
    }));
    ON_CALL(*this, GetMainWindow()).WillByDefault(Return(nullptr));

    ON_CALL(*this, MakeScreenElementName(_, _))
        .WillByDefault(Invoke([](std::string& name, GUID id) {
            // The name goes out both through the reference and as the result, so callers may read
            // either.
            name = TAVRO::Platform::GuidToString(id);
            return name;
        }));
    ON_CALL(*this, GetCullingMode()).WillByDefault(Return(Ogre::CULL_CLOCKWISE));
    ON_CALL(*this, FitOriginToPoints(_)).WillByDefault(Return(true));
    ON_CALL(*this, FitOriginToGeometry(_)).WillByDefault(Return(true));

    // One counter serves all four operations. It is raised before use, so the first token is 1,
    // the next 2 whichever slot is asked, and 0 is never given out by a new mock.
    auto nextToken = [this] { return ++nextToken_; };
    ON_CALL(*this, ShieldOffProgressTrace()).WillByDefault(Invoke(nextToken));
    ON_CALL(*this, SkipWaiting()).WillByDefault(Invoke(nextToken));
    ON_CALL(*this, PushTexMapUser()).WillByDefault(Invoke(nextToken));
    ON_CALL(*this, PushRenderStyleUser()).WillByDefault(Invoke(nextToken));

    ON_CALL(*this, DecomposeMatrix(_, _, _, _))
        .WillByDefault(Invoke([](const Ogre::Matrix4& matrix, Ogre::Vector3& translation,
                                 Ogre::Vector3& scale, Ogre::Matrix4& rotation) {
            Ogre::Quaternion orientation;
            // OGRE returns the orientation as a quaternion, while the slot wants a matrix. A pure
            // move by (1, 2, 3) gives that translation, scale (1, 1, 1) and the identity rotation.
            Ogre::Affine3(matrix).decomposition(translation, scale, orientation);
            rotation = Ogre::Matrix4(orientation);
            return true;
        }));

    ON_CALL(*this, GetTranslucentRenderQueue()).WillByDefault(Return(kTranslucentRenderQueue));
    ON_CALL(*this, GetOpaqueRenderQueue()).WillByDefault(Return(kOpaqueRenderQueue));
    ON_CALL(*this, GetActiveProjectId()).WillByDefault(Return(TAVRO::Platform::kNullGuid));
    ON_CALL(*this, SetResourceCollector(_)).WillByDefault(Invoke([this](Collector* collector) {
        collector_ = collector;
    }));
    ON_CALL(*this, GetResourceCollector()).WillByDefault(Invoke([this] { return collector_; }));
    ON_CALL(*this, IsMultiProjectMode()).WillByDefault(Return(uint8_t{0}));
}

// Defined here, like the constructor, so that including files need not generate this code for
// every mocked method.
MockAppHost::~MockAppHost() = default;

} // namespace TAVRO::Test
