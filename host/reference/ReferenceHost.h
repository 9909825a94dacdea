#pragma once

#include "host/materials/BumpMaterialProvider.h"
#include "host/materials/ResourceGroupBuckets.h"
#include "host/reference/HostScene.h"
#include "host/reference/HostSettings.h"
#include "host/reference/TexturesById.h"

#include <TAVRO/APP/IAppHost.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace TAVRO::Host {

namespace Text {
class TextRasterizer;
}

namespace System = APP::System;

// The reference host's application object: every IAppHost slot, on the real OGRE scene of a
// HostScene (or without one: then every scene, camera and window slot answers its failure
// value). Each slot's definition says in one line what it does; the slots are defined in one file
// per group (ReferenceHost<Group>.cpp).
class CReferenceHost final : public APP::IAppHost {
public:
    CReferenceHost(HostSettings settings, HostScene scene);
    ~CReferenceHost() override;
    CReferenceHost(const CReferenceHost&) = delete;
    CReferenceHost& operator=(const CReferenceHost&) = delete;

    // The settings and the scene the host was made with.
    const HostSettings& Settings() const { return settings_; }
    const HostScene& Scene() const { return scene_; }

    // The host's bump-material provider (made on first use, living as long as the host), to be
    // registered under System::kQueryBumpMaterialInterface with the event-tools service.
    System::IBumpMaterialProvider* BumpMaterials();

    // The OGRE name of the texture CreateTextureFromPixels made for `textureId`; empty for none.
    std::string TextureNameOf(const GUID& textureId) const;
    // How many texture ids TextureNameOf answers for: one for each of those textures still there.
    std::size_t TexturesKnownById() const { return texturesById_.Count(); }

    // Makes `id` the active project (GetActiveProjectId).
    void SetActiveProjectId(const GUID& id) { settings_.activeProjectId = id; }

    // Tells the host that the saved data of project `id` is the project file at `path`, so that
    // OpenProjectDataFile can open it again for the project's file-cached items.
    void RememberProjectFile(const GUID& id, const std::string& path);

    // Sets the path that GetHostPathC gives: the project file of this run.
    void SetProjectFilePath(const std::string& path) { projectFilePath_ = path; }

    // How many times CameraChanged was told about the view camera.
    int CameraChangeCount() const { return cameraChanges_; }

    // How many screen elements RegisterScreenElement was told about, and the last one's name.
    int ScreenElementsAnnounced() const { return screenElementsAnnounced_; }
    const std::string& LastScreenElementName() const { return lastScreenElementName_; }

    // The states switched by the token slots: how many switches of each kind are in force.
    int ProgressTraceShieldDepth() const { return shieldDepth_; }
    int WaitingSkipDepth() const { return skipDepth_; }
    int TexMapUserDepth() const { return texMapDepth_; }
    int RenderStyleUserDepth() const { return renderStyleDepth_; }

    // Host directories, temporary names, the item codec and the projects
    // (ReferenceHostFiles.cpp).
    bool GetAppDirectory(std::string& directory) override;
    uint8_t ClaimTempFileName(std::string path) override;
    std::string GetLastErrorText() override;
    std::string NormalizePath(const std::string& path) override;
    bool WriteExtensionItem(const System::ExtensionItem& item,
                            Tools::IDataStreamWrite* stream) override;
    bool ReadExtensionItem(System::ExtensionItem& item, Tools::IDataStreamRead* stream) override;
    GUID GetActiveProjectId() override;
    bool OpenProjectDataFile(const System::DataFileSlot* slot, Tools::CDataFile* file) override;
    uint8_t IsMultiProjectMode() override;

    // The view camera and its interpolation (ReferenceHostCamera.cpp).
    bool SyncPerspectiveCamera() override;
    std::string GetWaitingResourceName() override;
    Ogre::Camera* GetCamera() override;
    bool SetCameraFrame(float positionX, float positionY, float positionZ, float targetX,
                        float targetY, float targetZ, float upX, float upY, float upZ) override;
    bool GetCameraFrame(float* positionX, float* positionY, float* positionZ, float* targetX,
                        float* targetY, float* targetZ, float* extra1, float* extra2,
                        float* extra3) override;
    bool CameraChanged(Ogre::Camera* camera, int32_t reason) override;
    bool GetFieldOfView(double* fieldOfView) override;
    bool HostCameraOpA(int32_t a, int32_t b, int32_t c) override;
    bool HostCameraOpB(int32_t a, int32_t b, int32_t c) override;
    bool InterpolateCameraKeys(const std::vector<System::CameraKey>* keys, double time,
                               System::CameraKey* result) override;

    // The scene (ReferenceHostScene.cpp).
    Ogre::SceneManager* GetSceneManager() override;
    int32_t HostSceneValueA() override;
    int32_t HostSceneOpB(int32_t value) override;
    bool RayQuery(int32_t a, const Ogre::Ray& ray, Ogre::Vector3& hit, int32_t b,
                  int32_t mode) override;
    bool GetNamedBounds(const std::string& name, Ogre::AxisAlignedBox& bounds) override;
    bool FindSceneNode(const std::string& name, Ogre::SceneNode*& node) override;
    bool HasSceneOrigin() override;
    bool GetSceneOriginFloats(float* x, float* y, float* z) override;
    int32_t HostSceneOpC(int32_t a, int32_t b, int32_t c) override;

    // Paths, texts, values, angles, block data and the main window (ReferenceHostQueries.cpp).
    std::string GetHostPathA() override;
    std::string GetHostPathB() override;
    std::string GetHostPathC() override;
    std::string HostTextQueryWithValueA(const std::string& text, int32_t value) override;
    std::string HostTextQueryWithValueB(const std::string& text, int32_t value) override;
    std::string HostTextQueryA(const std::string& text) override;
    std::string HostTextQueryB(const std::string& text) override;
    std::string HostTextQueryC(const std::string& text) override;
    std::string HostTextQueryD(const std::string& text) override;
    bool HostTextPairTest(const std::string& first, const std::string& second) override;
    double GetPi() override;
    double RadiansToDegrees(double radians) override;
    double DegreesToRadians(double degrees) override;
    bool ReadBlockData(DataPipe::CDataBuffer* buffer, System::ExtensionItem& object) override;
    bool WriteBlockData(int32_t a, Tools::IDataStreamWrite* stream, int32_t b,
                        const std::string& text) override;
    bool HostTextValueTest(const std::string& text, int32_t value) override;
    int32_t HostValueA() override;
    int32_t HostValueB() override;
    int32_t HostValueC() override;
    void* GetMainWindow() override;

    // 2D screen elements: the view's geometry (ReferenceHost2DViewport.cpp), element names,
    // announcements, opacity textures and materials (ReferenceHost2DElements.cpp), text textures
    // (ReferenceHost2DText.cpp) and view snapshots (ReferenceHost2DViewRender.cpp).
    bool GetViewportSize(int32_t* width, int32_t* height) override;
    bool MapScreenPoint(const Ogre::Vector3& a, Ogre::Vector3& b, int32_t c) override;
    std::string MakeScreenElementName(std::string& name, GUID elementId) override;
    void RegisterScreenElement(Ogre::OverlayElement* element) override;
    bool CreateOpacityTexture(double opacity, std::string& textureName, bool flag,
                              GUID elementId) override;
    bool CreateScreenMaterial(const std::string& textureName, const std::string& opacityTextureName,
                              const Ogre::Matrix4& transform, std::string& materialName, bool flag,
                              GUID elementId) override;
    bool RenderTextTextureTranslucent(const std::string& text, const Ogre::ColourValue& background,
                                      const Ogre::ColourValue& textColour, int32_t& pixelWidth,
                                      int32_t& pixelHeight, std::string& textureName, bool flag,
                                      GUID elementId, int32_t fontHeight, int32_t fontWidth,
                                      int32_t style) override;
    int32_t GetTextStyle() override;
    bool RenderTextTextureOpaque(const std::string& text, const Ogre::ColourValue& background,
                                 const Ogre::ColourValue& textColour, int32_t& pixelWidth,
                                 int32_t& pixelHeight, std::string& textureName, bool flag,
                                 GUID elementId, int32_t fontHeight, int32_t fontWidth,
                                 int32_t style) override;
    bool RenderViewToTexture(std::string& textureName, bool flag, GUID elementId) override;
    bool RenderViewIntoTexture(const std::string& textureName) override;

    // 3D drawings: colouring named items (ReferenceHost3DColour.cpp), node factor, bounds and
    // matrix split (ReferenceHost3DNodes.cpp), model files and the resource collector
    // (ReferenceHost3DModels.cpp).
    bool ColourNamedItemTranslucent(std::string name, int32_t a, int32_t b,
                                    const System::ColourBytes* colour, int32_t c) override;
    bool ColourNamedItemOpaque(std::string name, int32_t a, int32_t b,
                               const System::ColourBytes* colour, int32_t c) override;
    // The factor of a node is a uniform scale: the node's scale becomes the value in every
    // direction.
    bool ApplyNodeFactor(const std::string& nodeName, double value) override;
    bool GetNodeBounds(Ogre::SceneNode* node, Ogre::AxisAlignedBox& bounds) override;
    bool DecomposeMatrix(const Ogre::Matrix4& matrix, Ogre::Vector3& translation,
                         Ogre::Vector3& scale, Ogre::Matrix4& rotation) override;
    bool ResolveModelPath(const std::string& path, std::string& resolved) override;
    bool LoadModelIntoNode(const std::string& path, const std::string& resolved,
                           Ogre::SceneNode* node, int32_t flags) override;
    void SetResourceCollector(System::IOgreResourceCollector* collector) override;
    System::IOgreResourceCollector* GetResourceCollector() override;

    // Textures, materials and render queues of 3D drawings (ReferenceHost3DMaterials.cpp).
    bool CreateTextureFromPixels(const std::vector<uint32_t>& pixels, int32_t width, int32_t height,
                                 std::string& textureName, bool flag, GUID id) override;
    Ogre::CullingMode GetCullingMode() override;
    uint8_t GetTranslucentRenderQueue() override;
    uint8_t GetOpaqueRenderQueue() override;

    // The scene origin and the objects of line and surface drawings
    // (ReferenceHost3DGeometry.cpp).
    Ogre::Vector3 ConvertWorldPoint(double x, double y, double z) override;
    bool FitOriginToPoints(const std::vector<System::MeshVertex>& points) override;
    bool FitOriginToGeometry(const System::SurfaceGeometry& geometry) override;
    bool AttachLineObject(const System::LinePath& record, Ogre::ManualObject* object,
                          const std::string& name, Ogre::SceneNode* node, int32_t flags) override;
    bool AttachSurfaceObject(const System::SurfaceGeometry& record, Ogre::ManualObject* object,
                             const std::string& name, Ogre::SceneNode* node,
                             int32_t flags) override;

    // The scoped host states (ReferenceHostStates.cpp).
    int32_t ShieldOffProgressTrace() override;
    void RestoreProgressTrace(int32_t token) override;
    int32_t SkipWaiting() override;
    void RestoreWaiting(int32_t token) override;
    int32_t PushTexMapUser() override;
    void PopTexMapUser(int32_t token) override;
    int32_t PushRenderStyleUser() override;
    void PopRenderStyleUser(int32_t token) override;

private:
    // A texture or material name "AppHostScreen<kind>_<n>" that OGRE does not know yet.
    std::string NextScreenResourceName(const char* kind);
    // Slots 52 and 54: draws the text and makes the texture from it.
    bool RenderTextTexture(const std::string& text, const Ogre::ColourValue& background,
                           const Ogre::ColourValue& textColour, int32_t& pixelWidth,
                           int32_t& pixelHeight, std::string& textureName, int32_t fontHeight,
                           int32_t fontWidth, int32_t style);
    // Puts the view camera at `position`, looking at `target`, with `up` as its up direction (the
    // scene's up when `up` is zero or along the view). False without a camera.
    bool PlaceCamera(const Ogre::Vector3& position, const Ogre::Vector3& target,
                     const Ogre::Vector3& up);

    HostSettings settings_;
    HostScene scene_;
    std::map<GUID, std::string, Platform::GuidOrder> projectFiles_;
    std::string projectFilePath_;
    std::set<std::string> claimedTempNames_;

    // GetCameraFrame reports the target this far ahead of the camera: the distance of the
    // target last set.
    float targetDistance_ = 100.0f;
    int cameraChanges_ = 0;

    // The scene origin as this host reports it (HasSceneOrigin, GetSceneOriginFloats) is the
    // offset that takes a world point into the scene frame: scene point = world point + offset.
    // The first world point fitted (FitOriginToPoints, FitOriginToGeometry) that single precision
    // holds becomes the scene's zero, so the offset is that point negated, and ConvertWorldPoint
    // adds it in double precision; the library's world transforms, T(o) . M . T(-o), and
    // SetTransform's added origin use the same o, which the library recovers in double precision
    // through ConvertWorldPoint.
    bool hasOrigin_ = false;
    double sceneOffset_[3] = {0.0, 0.0, 0.0};

    System::IOgreResourceCollector* collector_ = nullptr;

    // How many textures CreateTextureFromPixels has named: each gets the next number. The
    // names it gave of the textures still there, by the library's texture id.
    uint64_t texturesNamed_ = 0;
    TexturesById texturesById_;
    std::unique_ptr<CBumpMaterialProvider> bumpMaterials_;

    // Made on the first text; shared only so that this header needs no complete type.
    std::shared_ptr<Text::TextRasterizer> textRasterizer_;
    uint64_t screenResourcesNamed_ = 0;
    // The groups of the textures and materials made for the drawing services, which may make
    // and remove them by the hundred thousand.
    ResourceGroupBuckets drawingResourceGroups_{"AppHostDrawing/", 32};
    int screenElementsAnnounced_ = 0;
    std::string lastScreenElementName_;

    int shieldDepth_ = 0;
    int skipDepth_ = 0;
    int texMapDepth_ = 0;
    int renderStyleDepth_ = 0;
};

} // namespace TAVRO::Host
