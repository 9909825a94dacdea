/*
 * Turns the slots of the host interface into gmock methods, so a test can script what the host
 * answers and check what the tested code asked of it. A call that no EXPECT_CALL action answers
 * takes the newest matching ON_CALL, and without one it falls back to gmock's built-in value.
 * Results handed out through pointers or non-const references need an action that writes them as
 * well as a Return. Set expectations before the tested code runs; they are checked at the latest
 * when the mock is destroyed.
 */
#pragma once

// A GoogleMock host application object with every slot of IAppHost. The constructor installs
// defaults (ON_CALL) that behave like an idle host with no scene, no camera, no project data and
// no app directory, so a test states only what it needs. A test whose services reach the host
// through the manager takes its host from the WithMockHost fixture (WithMockHost.h):
//
//     class MyTest : public TAVRO::Test::WithMockHost<> {};
//     TEST_F(MyTest, ...) {
//         ON_CALL(host, GetSceneManager()).WillByDefault(testing::Return(sceneManager));
//         ...
//     }
//
// Defaults worth knowing: GetPi is M_PI and the angle conversions are real; NormalizePath and
// ConvertWorldPoint are the identity; ClaimTempFileName accepts (1); MakeScreenElementName gives
// the id's registry form; the token operations hand out increasing tokens; SetResourceCollector
// and GetResourceCollector keep one value; DecomposeMatrix splits the matrix with OGRE.
// Everything that would find, make or read something answers false, null, 0 or "".

#include <TAVRO/APP/ColourRecords.h>
#include <TAVRO/APP/DataFileSlot.h>
#include <TAVRO/APP/DrawRecords3D.h>
#include <TAVRO/APP/IAppHost.h>
#include <TAVRO/APP/IOgreResourceCollector.h>
#include <TAVRO/APP/StoryRecords.h>

#include <OgreAxisAlignedBox.h>
#include <OgreColourValue.h>
#include <OgreMatrix4.h>
#include <OgreRay.h>
#include <OgreVector.h>

#include <gmock/gmock.h>

#include <cstdint>
#include <string>
#include <vector>

// gmock's built-in default result is a value-initialised T. Ogre::Vector3's default constructor
// leaves x, y and z unset, so a ConvertWorldPoint call that finds no action (after
// Mock::VerifyAndClear, say) would hand back indeterminate floats. Its built-in default is the
// zero vector instead.
template <> struct testing::internal::BuiltInDefaultValueGetter<Ogre::Vector3, true> {
    // This must be visible before anything instantiates gmock's default for Vector3, so it stands
    // ahead of the mock class. The second template argument, true, selects the
    // default-constructible case. The template belongs to gmock's internal namespace, so a gmock
    // upgrade can break it.
    static Ogre::Vector3 Get() { return Ogre::Vector3::ZERO; }
};

namespace TAVRO::Test {

// The override in each MOCK_METHOD makes the compiler reject a slot whose signature drifts from
// IAppHost, so change both together. A plain instance warns about calls without an expectation;
// testing::NiceMock silences that and testing::StrictMock turns it into a failure.
class MockAppHost : public TAVRO::APP::IAppHost {
public:
    // Runs before a test can touch the object, so its ON_CALL defaults are the oldest and lose to
    // later ones. Mock::VerifyAndClear drops them together with the test's own actions, and they
    // do not come back for that object.
    MockAppHost();
    ~MockAppHost() override;

    using ExtensionItem = TAVRO::APP::System::ExtensionItem;
    using CameraKey = TAVRO::APP::System::CameraKey;
    using ColourBytes = TAVRO::APP::System::ColourBytes;
    using LinePath = TAVRO::APP::System::LinePath;
    using SurfaceGeometry = TAVRO::APP::System::SurfaceGeometry;
    using MeshVertex = TAVRO::APP::System::MeshVertex;
    using DataFileSlot = TAVRO::APP::System::DataFileSlot;
    using Collector = TAVRO::APP::System::IOgreResourceCollector;
    using CameraKeys = std::vector<CameraKey>;
    using MeshVertices = std::vector<MeshVertex>;
    using Pixels = std::vector<uint32_t>;

    // To supply a directory, a test writes the argument and then reports success:
    // DoAll(SetArgReferee<0>(dir), Return(true)). DoAll takes its result from the last action, so
    // Return has to come last.
    MOCK_METHOD(bool, GetAppDirectory, (std::string&), (override));
    MOCK_METHOD(uint8_t, ClaimTempFileName, (std::string), (override));
    MOCK_METHOD(std::string, GetLastErrorText, (), (override));
    MOCK_METHOD(std::string, NormalizePath, (const std::string&), (override));
    MOCK_METHOD(bool, SyncPerspectiveCamera, (), (override));
    MOCK_METHOD(std::string, GetWaitingResourceName, (), (override));
    MOCK_METHOD(Ogre::SceneManager*, GetSceneManager, (), (override));
    MOCK_METHOD(Ogre::Camera*, GetCamera, (), (override));
    MOCK_METHOD(bool, SetCameraFrame,
                (float, float, float, float, float, float, float, float, float), (override));
    // The mock has no field for a frame, so a test that wants to read back what SetCameraFrame
    // received saves the nine values itself and writes them here with SetArgPointee<0> to
    // SetArgPointee<8>.
    MOCK_METHOD(bool, GetCameraFrame,
                (float*, float*, float*, float*, float*, float*, float*, float*, float*),
                (override));
    MOCK_METHOD(bool, CameraChanged, (Ogre::Camera*, int32_t), (override));
    MOCK_METHOD(bool, GetFieldOfView, (double*), (override));
    MOCK_METHOD(bool, HostCameraOpA, (int32_t, int32_t, int32_t), (override));
    MOCK_METHOD(bool, HostCameraOpB, (int32_t, int32_t, int32_t), (override));
    MOCK_METHOD(int32_t, HostSceneValueA, (), (override));
    MOCK_METHOD(int32_t, HostSceneOpB, (int32_t), (override));
    // The hit point goes out through argument 2, so a scripted hit needs SetArgReferee<2> next to
    // Return(true).
    MOCK_METHOD(bool, RayQuery, (int32_t, const Ogre::Ray&, Ogre::Vector3&, int32_t, int32_t),
                (override));
    MOCK_METHOD(bool, ApplyNodeFactor, (const std::string&, double), (override));
    MOCK_METHOD(bool, GetNodeBounds, (Ogre::SceneNode*, Ogre::AxisAlignedBox&), (override));
    MOCK_METHOD(bool, GetNamedBounds, (const std::string&, Ogre::AxisAlignedBox&), (override));
    // The node is a reference to a pointer: SetArgReferee<1>(node) sets the caller's pointer and
    // copies no node.
    MOCK_METHOD(bool, FindSceneNode, (const std::string&, Ogre::SceneNode*&), (override));
    // Independent of GetSceneOriginFloats: a test that gives the scene an origin has to script
    // both, or the two answers disagree.
    MOCK_METHOD(bool, HasSceneOrigin, (), (override));
    MOCK_METHOD(bool, GetSceneOriginFloats, (float*, float*, float*), (override));
    MOCK_METHOD(Ogre::Vector3, ConvertWorldPoint, (double, double, double), (override));
    MOCK_METHOD(int32_t, HostSceneOpC, (int32_t, int32_t, int32_t), (override));
    MOCK_METHOD(bool, WriteExtensionItem, (const ExtensionItem&, Tools::IDataStreamWrite*),
                (override));
    MOCK_METHOD(bool, ReadExtensionItem, (ExtensionItem&, Tools::IDataStreamRead*), (override));
    MOCK_METHOD(std::string, GetHostPathA, (), (override));
    MOCK_METHOD(std::string, GetHostPathB, (), (override));
    MOCK_METHOD(std::string, GetHostPathC, (), (override));
    MOCK_METHOD(std::string, HostTextQueryWithValueA, (const std::string&, int32_t), (override));
    MOCK_METHOD(std::string, HostTextQueryWithValueB, (const std::string&, int32_t), (override));
    MOCK_METHOD(std::string, HostTextQueryA, (const std::string&), (override));
    MOCK_METHOD(std::string, HostTextQueryB, (const std::string&), (override));
    MOCK_METHOD(std::string, HostTextQueryC, (const std::string&), (override));
    MOCK_METHOD(std::string, HostTextQueryD, (const std::string&), (override));
    MOCK_METHOD(bool, HostTextPairTest, (const std::string&, const std::string&), (override));
    // An 800 by 600 view is DoAll(SetArgPointee<0>(800), SetArgPointee<1>(600), Return(true)).
    MOCK_METHOD(bool, GetViewportSize, (int32_t*, int32_t*), (override));
    // The real value comes from an ON_CALL default, so after Mock::VerifyAndClear this answers 0,
    // and so do the two conversions below.
    MOCK_METHOD(double, GetPi, (), (override));
    MOCK_METHOD(double, RadiansToDegrees, (double), (override));
    MOCK_METHOD(double, DegreesToRadians, (double), (override));
    MOCK_METHOD(bool, ReadBlockData, (DataPipe::CDataBuffer*, ExtensionItem&), (override));
    MOCK_METHOD(bool, WriteBlockData,
                (int32_t, Tools::IDataStreamWrite*, int32_t, const std::string&), (override));
    MOCK_METHOD(bool, HostTextValueTest, (const std::string&, int32_t), (override));
    MOCK_METHOD(int32_t, HostValueA, (), (override));
    MOCK_METHOD(int32_t, HostValueB, (), (override));
    MOCK_METHOD(int32_t, HostValueC, (), (override));
    MOCK_METHOD(void*, GetMainWindow, (), (override));
    MOCK_METHOD(std::string, MakeScreenElementName, (std::string&, GUID), (override));
    // The colours arrive as a pointer. SaveArg<3> would keep only the address, which may not
    // outlive the call; SaveArgPointee<3> copies the first element.
    MOCK_METHOD(bool, ColourNamedItemTranslucent,
                (std::string, int32_t, int32_t, const ColourBytes*, int32_t), (override));
    MOCK_METHOD(bool, ColourNamedItemOpaque,
                (std::string, int32_t, int32_t, const ColourBytes*, int32_t), (override));
    // Arguments 3, 4 and 5 are the writable ones: two int32_t and a string. A test that needs them
    // filled uses SetArgReferee with those indices. The opaque slot below has the same parameter
    // list, so only the method name tells which path the tested code took.
    MOCK_METHOD(bool, RenderTextTextureTranslucent,
                (const std::string&, const Ogre::ColourValue&, const Ogre::ColourValue&, int32_t&,
                 int32_t&, std::string&, bool, GUID, int32_t, int32_t, int32_t),
                (override));
    MOCK_METHOD(int32_t, GetTextStyle, (), (override));
    MOCK_METHOD(bool, RenderTextTextureOpaque,
                (const std::string&, const Ogre::ColourValue&, const Ogre::ColourValue&, int32_t&,
                 int32_t&, std::string&, bool, GUID, int32_t, int32_t, int32_t),
                (override));
    MOCK_METHOD(bool, CreateTextureFromPixels,
                (const Pixels&, int32_t, int32_t, std::string&, bool, GUID), (override));
    MOCK_METHOD(bool, CreateScreenMaterial,
                (const std::string&, const std::string&, const Ogre::Matrix4&, std::string&, bool,
                 GUID),
                (override));
    MOCK_METHOD(bool, CreateOpacityTexture, (double, std::string&, bool, GUID), (override));
    MOCK_METHOD(bool, RenderViewToTexture, (std::string&, bool, GUID), (override));
    MOCK_METHOD(bool, RenderViewIntoTexture, (const std::string&), (override));
    MOCK_METHOD(bool, MapScreenPoint, (const Ogre::Vector3&, Ogre::Vector3&, int32_t), (override));
    // gmock's built-in value for an enum is 0, which is no CullingMode enumerator (OGRE starts
    // them at 1), so script this again after clearing the mock.
    MOCK_METHOD(Ogre::CullingMode, GetCullingMode, (), (override));
    MOCK_METHOD(bool, AttachLineObject,
                (const LinePath&, Ogre::ManualObject*, const std::string&, Ogre::SceneNode*,
                 int32_t),
                (override));
    MOCK_METHOD(bool, AttachSurfaceObject,
                (const SurfaceGeometry&, Ogre::ManualObject*, const std::string&, Ogre::SceneNode*,
                 int32_t),
                (override));
    MOCK_METHOD(bool, FitOriginToPoints, (const MeshVertices&), (override));
    MOCK_METHOD(bool, FitOriginToGeometry, (const SurfaceGeometry&), (override));
    MOCK_METHOD(bool, ResolveModelPath, (const std::string&, std::string&), (override));
    // This slot and the three taking slots below return an int32_t that their partner accepts. To
    // check the pairing, let this one return 7 and expect one RestoreProgressTrace(7); a lost or
    // swapped token then fails the test.
    MOCK_METHOD(int32_t, ShieldOffProgressTrace, (), (override));
    MOCK_METHOD(void, RestoreProgressTrace, (int32_t), (override));
    MOCK_METHOD(int32_t, SkipWaiting, (), (override));
    MOCK_METHOD(void, RestoreWaiting, (int32_t), (override));
    MOCK_METHOD(int32_t, PushTexMapUser, (), (override));
    MOCK_METHOD(void, PopTexMapUser, (int32_t), (override));
    MOCK_METHOD(int32_t, PushRenderStyleUser, (), (override));
    MOCK_METHOD(void, PopRenderStyleUser, (int32_t), (override));
    MOCK_METHOD(bool, LoadModelIntoNode,
                (const std::string&, const std::string&, Ogre::SceneNode*, int32_t), (override));
    // Arguments 1 to 3 receive the parts, two vectors and a matrix, so an override must write all
    // three before it returns true.
    MOCK_METHOD(bool, DecomposeMatrix,
                (const Ogre::Matrix4&, Ogre::Vector3&, Ogre::Vector3&, Ogre::Matrix4&), (override));
    // The key goes out through the last pointer, argument 2; the keys in argument 0 are read-only.
    MOCK_METHOD(bool, InterpolateCameraKeys, (const CameraKeys*, double, CameraKey*), (override));
    MOCK_METHOD(void, RegisterScreenElement, (Ogre::OverlayElement*), (override));
    MOCK_METHOD(uint8_t, GetTranslucentRenderQueue, (), (override));
    MOCK_METHOD(uint8_t, GetOpaqueRenderQueue, (), (override));
    MOCK_METHOD(GUID, GetActiveProjectId, (), (override));
    MOCK_METHOD(bool, OpenProjectDataFile, (const DataFileSlot*, Tools::CDataFile*), (override));
    MOCK_METHOD(void, SetResourceCollector, (Collector*), (override));
    MOCK_METHOD(Collector*, GetResourceCollector, (), (override));
    MOCK_METHOD(uint8_t, IsMultiProjectMode, (), (override));

    // The render queues the defaults answer: OGRE's main queue for opaque materials, one later
    // queue for translucent ones.
    static constexpr uint8_t kOpaqueRenderQueue = 50;
    // OGRE draws queue groups in ascending order, so 60 comes after the opaque 50 and translucent
    // surfaces blend over finished ones. It also stays below 100, OGRE's overlay queue.
    static constexpr uint8_t kTranslucentRenderQueue = 60;

private:
    // Belongs to the object, so each new mock starts counting afresh, while Mock::VerifyAndClear
    // leaves the count as it is.
    int32_t nextToken_ = 0;
    // Null until a collector is set. Clearing the mock removes actions, not this pointer.
    Collector* collector_ = nullptr;
};

} // namespace TAVRO::Test
