/*
 * Declares four independent gmock classes, each overriding the operations of one service interface
 * so that a suite can script answers and check calls. A call goes to a matching expectation or
 * ON_CALL action, and otherwise to gmock's default for the return type. That default supplies the
 * return value only: pointer and reference outputs stay as the caller left them. The mocks keep no
 * domain state, so what one method is given never changes what another answers.
 */
#pragma once

// GoogleMock stand-ins for the services of other layers, for a suite that links one layer without
// the manager and provides them through LayerServices (LayerServices.h). Without an ON_CALL every
// operation answers false, 0, "" or the zero point, as a service with nothing to work on would.

#include <TAVRO/APP/ICamera.h>
#include <TAVRO/APP/IMessage.h>
#include <TAVRO/APP/IScene.h>
#include <TAVRO/APP/ITools.h>

#include <gmock/gmock.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TAVRO::Test {

// The public aliases let a suite write MockTools::Triangle and the like without the interface's
// namespace. The override in each MOCK_METHOD makes a changed interface signature a compile error
// instead of a silently separate method.
class MockTools : public APP::System::ITools {
public:
    MockTools();
    ~MockTools() override;

    using PolygonInput = APP::System::PolygonInput;
    using Triangle = APP::System::Triangle;
    using MathPolygon = APP::System::MathPolygon;
    using Point2 = APP::System::Point2;
    using ExtensionItem = APP::System::ExtensionItem;

    MOCK_METHOD(std::string, TextQueryD, (std::string), (override));
    MOCK_METHOD(std::string, TextQueryWithValueA, (std::string, int32_t), (override));
    MOCK_METHOD(std::string, TextQueryWithValueB, (std::string, int32_t), (override));
    MOCK_METHOD(std::string, TextQueryA, (std::string), (override));
    MOCK_METHOD(std::string, TextQueryB, (std::string), (override));
    MOCK_METHOD(std::string, TextQueryC, (std::string), (override));
    MOCK_METHOD(bool, TextPairTest, (std::string, std::string), (override));
    // To answer with a size, an action must fill both pointers as well as return true, for example
    // DoAll(SetArgPointee<0>(800), SetArgPointee<1>(600), Return(true)).
    MOCK_METHOD(bool, GetViewportSize, (int32_t*, int32_t*), (override));
    // The output pointers are arguments 5 and 6, counted from 0.
    MOCK_METHOD(bool, ComputeSunPosition,
                (double, int32_t, int32_t, int32_t, double, double*, double*), (override));
    // The triangles leave through argument 1, a reference, so SetArgReferee<1> fills them.
    MOCK_METHOD(bool, TriangulatePolygon,
                (const std::vector<PolygonInput>&, std::vector<Triangle>&), (override));
    MOCK_METHOD(bool, WriteHostBlock, (int32_t, std::vector<unsigned char>&, int32_t, std::string),
                (override));
    MOCK_METHOD(bool, ReadHostBlock, (std::vector<unsigned char>&, ExtensionItem&), (override));
    MOCK_METHOD(bool, TextValueTest, (std::string, int32_t), (override));
    MOCK_METHOD(int32_t, HostValueA, (), (override));
    MOCK_METHOD(int32_t, HostValueB, (), (override));
    MOCK_METHOD(int32_t, HostValueC, (), (override));
    MOCK_METHOD(bool, ProcessPolygons, (const std::vector<MathPolygon>&, std::vector<Point2>&),
                (override));
    // Unscripted, this returns false and leaves the caller's pointer unwritten.
    MOCK_METHOD(bool, GetMainWindow, (void**), (override));
    MOCK_METHOD(bool, ReservedOp, (int32_t, int32_t), (override));
};

class MockScene : public APP::System::IScene {
public:
    MockScene();
    ~MockScene() override;

    using Point3 = APP::System::Point3;
    using SceneObjectRecord = APP::System::SceneObjectRecord;

    // The fallback value is a default-constructed Point3, so that type must stay default
    // constructible.
    MOCK_METHOD(Point3, GetSceneOrigin, (), (override));
    MOCK_METHOD(int32_t, SceneValueA, (), (override));
    MOCK_METHOD(int32_t, SceneOpC, (int32_t, int32_t, int32_t), (override));
    // A plain pointer in an expectation matches by address; to match the contents, use Pointee or
    // a field matcher. gmock records only the pointer, so a record needed after the call must be
    // copied in an action.
    MOCK_METHOD(bool, AddSceneObject, (const SceneObjectRecord*), (override));
    MOCK_METHOD(void, RemoveSceneObject, (const GUID*), (override));
    MOCK_METHOD(void, ClearSceneObjects, (), (override));
    MOCK_METHOD(bool, IntersectRay, (const Point3*, const Point3*, int32_t, Point3*, int32_t),
                (override));
    MOCK_METHOD(int32_t, SceneOpB, (int32_t), (override));
    MOCK_METHOD(bool, ApplyFactorByName, (const std::string&, double), (override));
    MOCK_METHOD(bool, SetVisibleByName, (const std::string&, bool, bool), (override));
    MOCK_METHOD(bool, ShowBoundingBoxByName, (const std::string&, bool), (override));
    MOCK_METHOD(bool, GetBoundsByName, (const std::string&, Point3*, Point3*), (override));
    // Scripted apart from GetSceneOrigin: giving that one a point does not make this one true.
    MOCK_METHOD(bool, HasSceneOrigin, (), (override));
    MOCK_METHOD(bool, FitOriginToPoint, (const Point3*), (override));
    // Takes the same parameters as IntersectRay but is a mock method of its own, so an action set
    // on one leaves the other at its default.
    MOCK_METHOD(bool, IntersectRayB, (const Point3*, const Point3*, int32_t, Point3*, int32_t),
                (override));
};

class MockCamera : public APP::System::ICamera {
public:
    MockCamera();
    ~MockCamera() override;

    using CameraState = APP::System::CameraState;

    // A state passed to SetCamera does not come back here unless the suite links the two with
    // actions.
    MOCK_METHOD(bool, GetCamera, (CameraState*), (override));
    MOCK_METHOD(bool, SetCamera, (const CameraState*), (override));
    MOCK_METHOD(bool, CameraOpA, (int32_t, int32_t, int32_t), (override));
    MOCK_METHOD(bool, CameraOpB, (int32_t, int32_t, int32_t), (override));
};

class MockMessage : public APP::System::IMessage {
public:
    MockMessage();
    ~MockMessage() override;

    using MessageRecord = APP::System::MessageRecord;
    using MessageListener = APP::System::MessageListener;

    MOCK_METHOD(bool, Dispatch, (MessageRecord*, int32_t*), (override));
    MOCK_METHOD(bool, SendCode, (int32_t, unsigned, int32_t, int32_t*), (override));
    // Registering stores nothing, and Dispatch calls no listener; a suite that needs delivery must
    // capture the listener in an action.
    MOCK_METHOD(bool, RegisterListener, (const MessageListener*), (override));
    MOCK_METHOD(bool, UnregisterListener, (const GUID*), (override));
    MOCK_METHOD(bool, UnregisterAllListeners, (), (override));
    MOCK_METHOD(bool, RemovePendingMessages, (const MessageRecord*, unsigned, int32_t), (override));
};

} // namespace TAVRO::Test
