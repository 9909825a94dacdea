/*
 * Stands in for a real host program, so that plug-in loading can be run without a scene, a window
 * or a renderer. The manager is given the object's address through SetHost and calls back into it,
 * so the object has to outlive that use. The failing slots share one form: the body ignores its
 * arguments and value-initialises the result, which leaves the caller's output arguments as they
 * were. The only state is the directory text, fixed at construction, so calls do not depend on
 * each other or on their order.
 */
#pragma once

// A host that answers every slot of IAppHost with its failure value (false, null, zero, empty),
// except GetAppDirectory, which gives the directory it was made with, and NormalizePath, which
// keeps the path as it is. It is written against the public headers alone, as an outside host
// program would be.

#include <TAVRO/APP/IAppHost.h>

#include <OgreVector.h>

#include <string>
#include <utility>

namespace TAVRO::Test {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

// Each override has to match a virtual of IAppHost exactly, so a changed signature there stops the
// build here. A new pure virtual would make this class abstract, and the host object in
// SdkHost.cpp would no longer compile until a body is added.
class MinimalAppHost : public TAVRO::APP::IAppHost {
public:
    // An empty directory makes GetAppDirectory fail.
    explicit MinimalAppHost(std::string directory) : directory_(std::move(directory)) {}

    // The caller's string is overwritten before the result is decided. With "plugins" stored the
    // answer is true and the string is "plugins"; with nothing stored the answer is false and the
    // string has been emptied, not kept.
    bool GetAppDirectory(std::string& directory) override {
        directory = directory_;
        return !directory_.empty();
    }
    // The path comes by value, so the caller's string cannot change. The zero answer means that no
    // name was claimed, and nothing is created on disk.
    uint8_t ClaimTempFileName(std::string path) override { return {}; }
    // Empty even straight after another slot has failed, so a caller gets no reason for the
    // failure from here.
    std::string GetLastErrorText() override { return {}; }
    // Dot segments and separators are not resolved: "a/../b" comes back as "a/../b". Two spellings
    // of one file therefore stay different when compared as text.
    std::string NormalizePath(const std::string& path) override { return path; }
    bool SyncPerspectiveCamera() override { return {}; }
    std::string GetWaitingResourceName() override { return {}; }
    // For a pointer result the empty braces give null, here and in GetCamera, so callers have to
    // test the result before using it.
    Ogre::SceneManager* GetSceneManager() override { return {}; }
    Ogre::Camera* GetCamera() override { return {}; }
    // The frame is dropped, not stored, so a later GetCameraFrame does not give it back.
    bool SetCameraFrame(float positionX, float positionY, float positionZ, float targetX,
                        float targetY, float targetZ, float upX, float upY, float upZ) override {
        return {};
    }
    // None of the nine floats is written. A caller that ignores the false answer reads whatever
    // its variables held before.
    bool GetCameraFrame(float* positionX, float* positionY, float* positionZ, float* targetX,
                        float* targetY, float* targetZ, float* extra1, float* extra2,
                        float* extra3) override {
        return {};
    }
    bool CameraChanged(Ogre::Camera* camera, int32_t reason) override { return {}; }
    bool GetFieldOfView(double* fieldOfView) override { return {}; }
    bool HostCameraOpA(int32_t a, int32_t b, int32_t c) override { return {}; }
    bool HostCameraOpB(int32_t a, int32_t b, int32_t c) override { return {}; }
    int32_t HostSceneValueA() override { return {}; }
    int32_t HostSceneOpB(int32_t value) override { return {}; }
    bool RayQuery(int32_t a, const Ogre::Ray& ray, Ogre::Vector3& hit, int32_t b,
                  int32_t mode) override {
        return {};
    }
    bool ApplyNodeFactor(const std::string& nodeName, double value) override { return {}; }
    bool GetNodeBounds(Ogre::SceneNode* node, Ogre::AxisAlignedBox& bounds) override { return {}; }
    bool GetNamedBounds(const std::string& name, Ogre::AxisAlignedBox& bounds) override {
        return {};
    }
    // The node reference is not set to null on failure; it keeps the caller's value, so only the
    // result tells that nothing was found.
    bool FindSceneNode(const std::string& name, Ogre::SceneNode*& node) override { return {}; }
    bool HasSceneOrigin() override { return {}; }
    bool GetSceneOriginFloats(float* x, float* y, float* z) override { return {}; }
    // Not {}: Ogre::Vector3's default constructor leaves x, y and z unset.
    Ogre::Vector3 ConvertWorldPoint(double x, double y, double z) override {
        // The return type has no way to report failure, so every input gives the origin: (5, 6, 7)
        // becomes (0, 0, 0).
        return Ogre::Vector3(0.0f, 0.0f, 0.0f);
    }
    int32_t HostSceneOpC(int32_t a, int32_t b, int32_t c) override { return {}; }
    // The stream is not touched here or in ReadExtensionItem, so its position stays where the
    // caller left it.
    bool WriteExtensionItem(const TAVRO::APP::System::ExtensionItem& item,
                            Tools::IDataStreamWrite* stream) override {
        return {};
    }
    bool ReadExtensionItem(TAVRO::APP::System::ExtensionItem& item,
                           Tools::IDataStreamRead* stream) override {
        return {};
    }
    std::string GetHostPathA() override { return {}; }
    std::string GetHostPathB() override { return {}; }
    std::string GetHostPathC() override { return {}; }
    std::string HostTextQueryWithValueA(const std::string& text, int32_t value) override {
        return {};
    }
    std::string HostTextQueryWithValueB(const std::string& text, int32_t value) override {
        return {};
    }
    std::string HostTextQueryA(const std::string& text) override { return {}; }
    std::string HostTextQueryB(const std::string& text) override { return {}; }
    std::string HostTextQueryC(const std::string& text) override { return {}; }
    std::string HostTextQueryD(const std::string& text) override { return {}; }
    bool HostTextPairTest(const std::string& first, const std::string& second) override {
        return {};
    }
    bool GetViewportSize(int32_t* width, int32_t* height) override { return {}; }
    // Zero, like the other numeric slots, not the mathematical constant. The two conversions below
    // follow suit: 180 degrees gives 0.0 radians.
    double GetPi() override { return {}; }
    double RadiansToDegrees(double radians) override { return {}; }
    double DegreesToRadians(double degrees) override { return {}; }
    bool ReadBlockData(DataPipe::CDataBuffer* buffer,
                       TAVRO::APP::System::ExtensionItem& object) override {
        return {};
    }
    bool WriteBlockData(int32_t a, Tools::IDataStreamWrite* stream, int32_t b,
                        const std::string& text) override {
        return {};
    }
    bool HostTextValueTest(const std::string& text, int32_t value) override { return {}; }
    int32_t HostValueA() override { return {}; }
    int32_t HostValueB() override { return {}; }
    int32_t HostValueC() override { return {}; }
    void* GetMainWindow() override { return {}; }
    // The text comes back empty and the name argument, though passed by non-const reference, is
    // left alone.
    std::string MakeScreenElementName(std::string& name, GUID elementId) override { return {}; }
    bool ColourNamedItemTranslucent(std::string name, int32_t a, int32_t b,
                                    const TAVRO::APP::System::ColourBytes* colour,
                                    int32_t c) override {
        return {};
    }
    bool ColourNamedItemOpaque(std::string name, int32_t a, int32_t b,
                               const TAVRO::APP::System::ColourBytes* colour, int32_t c) override {
        return {};
    }
    // Width, height and texture name are outputs that stay unset on this refusal, so a caller must
    // not size or look up anything from them.
    bool RenderTextTextureTranslucent(const std::string& text, const Ogre::ColourValue& background,
                                      const Ogre::ColourValue& textColour, int32_t& pixelWidth,
                                      int32_t& pixelHeight, std::string& textureName, bool flag,
                                      GUID elementId, int32_t fontHeight, int32_t fontWidth,
                                      int32_t style) override {
        return {};
    }
    int32_t GetTextStyle() override { return {}; }
    bool RenderTextTextureOpaque(const std::string& text, const Ogre::ColourValue& background,
                                 const Ogre::ColourValue& textColour, int32_t& pixelWidth,
                                 int32_t& pixelHeight, std::string& textureName, bool flag,
                                 GUID elementId, int32_t fontHeight, int32_t fontWidth,
                                 int32_t style) override {
        return {};
    }
    bool CreateTextureFromPixels(const std::vector<uint32_t>& pixels, int32_t width, int32_t height,
                                 std::string& textureName, bool flag, GUID id) override {
        return {};
    }
    bool CreateScreenMaterial(const std::string& textureName, const std::string& opacityTextureName,
                              const Ogre::Matrix4& transform, std::string& materialName, bool flag,
                              GUID elementId) override {
        return {};
    }
    bool CreateOpacityTexture(double opacity, std::string& textureName, bool flag,
                              GUID elementId) override {
        return {};
    }
    bool RenderViewToTexture(std::string& textureName, bool flag, GUID elementId) override {
        return {};
    }
    bool RenderViewIntoTexture(const std::string& textureName) override { return {}; }
    bool MapScreenPoint(const Ogre::Vector3& a, Ogre::Vector3& b, int32_t c) override { return {}; }
    // Value-initialising an enum gives 0, while Ogre's culling modes start at CULL_NONE, which is
    // 1. The answer therefore equals none of the named modes.
    Ogre::CullingMode GetCullingMode() override { return {}; }
    // The manual object is neither attached to the node nor destroyed, so it stays with the caller
    // after the false answer. AttachSurfaceObject behaves alike.
    bool AttachLineObject(const TAVRO::APP::System::LinePath& record, Ogre::ManualObject* object,
                          const std::string& name, Ogre::SceneNode* node, int32_t flags) override {
        return {};
    }
    bool AttachSurfaceObject(const TAVRO::APP::System::SurfaceGeometry& record,
                             Ogre::ManualObject* object, const std::string& name,
                             Ogre::SceneNode* node, int32_t flags) override {
        return {};
    }
    // No origin is derived from the points, which agrees with HasSceneOrigin still answering false
    // afterwards.
    bool FitOriginToPoints(const std::vector<TAVRO::APP::System::MeshVertex>& points) override {
        return {};
    }
    bool FitOriginToGeometry(const TAVRO::APP::System::SurfaceGeometry& geometry) override {
        return {};
    }
    // Unlike NormalizePath, this does not pass the input through: the resolved string is left
    // unfilled.
    bool ResolveModelPath(const std::string& path, std::string& resolved) override { return {}; }
    // This and the next three calls that return a token pair with a void call that takes it back.
    // The token is 0 each time and the closing call ignores it, so nested or repeated pairs need
    // no balance here.
    int32_t ShieldOffProgressTrace() override { return {}; }
    void RestoreProgressTrace(int32_t token) override {}
    int32_t SkipWaiting() override { return {}; }
    void RestoreWaiting(int32_t token) override {}
    int32_t PushTexMapUser() override { return {}; }
    void PopTexMapUser(int32_t token) override {}
    int32_t PushRenderStyleUser() override { return {}; }
    void PopRenderStyleUser(int32_t token) override {}
    bool LoadModelIntoNode(const std::string& path, const std::string& resolved,
                           Ogre::SceneNode* node, int32_t flags) override {
        return {};
    }
    // Ogre::Vector3 has no default values, so freshly declared outputs remain undefined after this
    // call.
    bool DecomposeMatrix(const Ogre::Matrix4& matrix, Ogre::Vector3& translation,
                         Ogre::Vector3& scale, Ogre::Matrix4& rotation) override {
        return {};
    }
    // Neither the keys nor the result record is touched. A camera path sample that meets such a
    // refusal fails too and gives out a default camera, as the camera path tests show.
    bool InterpolateCameraKeys(const std::vector<TAVRO::APP::System::CameraKey>* keys, double time,
                               TAVRO::APP::System::CameraKey* result) override {
        return {};
    }
    // The element is not remembered, so its owner may destroy it without telling this host.
    void RegisterScreenElement(Ogre::OverlayElement* element) override {}
    // Zero here and in GetOpaqueRenderQueue, so the two answers cannot be used to order
    // translucent items after opaque ones.
    uint8_t GetTranslucentRenderQueue() override { return {}; }
    uint8_t GetOpaqueRenderQueue() override { return {}; }
    GUID GetActiveProjectId() override { return {}; }
    bool OpenProjectDataFile(const TAVRO::APP::System::DataFileSlot* slot,
                             Tools::CDataFile* file) override {
        return {};
    }
    // The collector is not kept: GetResourceCollector answers null even after a collector has been
    // set.
    void SetResourceCollector(TAVRO::APP::System::IOgreResourceCollector* collector) override {}
    TAVRO::APP::System::IOgreResourceCollector* GetResourceCollector() override { return {}; }
    uint8_t IsMultiProjectMode() override { return {}; }

private:
    // The host's own copy, moved in by the constructor and not changed afterwards.
    std::string directory_;
};

#pragma GCC diagnostic pop

} // namespace TAVRO::Test
