#pragma once

#include <TAVRO/APP/ColourRecords.h>
#include <TAVRO/APP/DataFileSlot.h>
#include <TAVRO/APP/DrawRecords3D.h>
#include <TAVRO/APP/Forward.h>
#include <TAVRO/APP/StoryRecords.h>

#include <OgreCommon.h>
#include <OgrePrerequisites.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TAVRO::APP {

// The host application object: the library reaches the OGRE scene, the view camera, the
// windows and every other host facility through it. The host implements it and hands it over
// with ITVXAppManager::SetHost; the library fetches it with GetAppManager()->GetHost() at each
// use and never deletes it.
//
// The library calls it by slot: the order of the virtual functions below is part of the binary
// interface (slot 0 is the destructor, slots 1 to 85 follow in declaration order). Each comment
// says what the library passes and what it relies on in the answer; everything else about the
// host's work is the host's choice. All calls come on the host's user-interface thread.
//
// Conventions of this interface: strings are UTF-8 std::string; GUIDs pass by value; OGRE
// objects pass as pointers and stay owned by OGRE; window handles are void*. Where no user of a
// slot fixes a parameter's type, the natural one was chosen and its comment says so: numbers
// the library only passes through are int32_t, out-values the library names are filled through
// pointers, strings to fill through std::string&, records through references.
class IAppHost {
public:
    // Slot 0. Never called by the library: the host owns its object.
    virtual ~IAppHost() = default;

    // Slot 1. Fills `directory` with the host program's own directory (no trailing separator),
    // the base of the program plug-ins' "TAVRO.APP" list and the plug-in directory. Returns
    // false when the host has none; the loaders then load nothing and fail.
    virtual bool GetAppDirectory(std::string& directory) = 0;

    // Slot 2. Offers `path`, a fresh temporary-file name, for a file the library is about to
    // create. Exactly 1 accepts the path; any other answer refuses it and the library tries
    // another candidate (ten in all).
    virtual uint8_t ClaimTempFileName(std::string path) = 0;

    // Slot 3. The text of the last system error, shown after a plug-in module failed to load.
    // The empty string when the host has none.
    virtual std::string GetLastErrorText() = 0;

    // Slot 4. The host's normal form of `path`, such that two spellings of one file give the
    // same text once both are put in lower case. Plug-in messages are addressed by comparing
    // normal forms. (The path is passed by const reference and the result returned: natural
    // choice.)
    virtual std::string NormalizePath(const std::string& path) = 0;

    // Slot 5. Brings the host's perspective view settings into line with the current camera,
    // after the camera service switched it to a perspective projection. False makes the
    // camera service's SetCamera fail.
    virtual bool SyncPerspectiveCamera() = 0;

    // Slot 6. The name of the waiting resource that guards the view camera (also handed to
    // plug-ins by IWaitingResourceManager). May be empty, but no resource can be owned under the
    // empty name, so every camera operation of the library then fails.
    virtual std::string GetWaitingResourceName() = 0;

    // Slot 7. The current scene manager, or null when the host has no scene. Every drawing and
    // scene operation that needs the scene fails without one.
    virtual Ogre::SceneManager* GetSceneManager() = 0;

    // Slot 8. The current view camera, or null when there is none; camera operations then fail.
    virtual Ogre::Camera* GetCamera() = 0;

    // Slot 9. Places the view camera: position, target and up vector, in single precision. The
    // up vector is (0, 0, 0) when the caller gives no up direction. False (a frame the host
    // refuses, leaving the camera as it was) makes the camera service's SetCamera fail.
    virtual bool SetCameraFrame(float positionX, float positionY, float positionZ, float targetX,
                                float targetY, float targetZ, float upX, float upY, float upZ) = 0;

    // Slot 10. Reads the view camera through nine out-pointers: position, target and three
    // further host values that the library does not read. False makes the camera service's
    // GetCamera fail.
    virtual bool GetCameraFrame(float* positionX, float* positionY, float* positionZ,
                                float* targetX, float* targetY, float* targetZ, float* extra1,
                                float* extra2, float* extra3) = 0;

    // Slot 11. Tells the host that `camera` was changed by the library; `reason` is 0 from the
    // camera service. The answer is not looked at (int32_t reason and bool result: natural
    // choice).
    virtual bool CameraChanged(Ogre::Camera* camera, int32_t reason) = 0;

    // Slot 12. Writes the view's field of view, in radians, to `fieldOfView`. False makes the
    // camera service's GetCamera fail.
    virtual bool GetFieldOfView(double* fieldOfView) = 0;

    // Slots 13 and 14. Host camera operations that ICamera::CameraOpA / CameraOpB hand on
    // unchanged, while the camera waiting resource is held; the answer goes back to the
    // plug-in. The meaning of the three values is the host's (int32_t: natural choice).
    virtual bool HostCameraOpA(int32_t a, int32_t b, int32_t c) = 0;
    virtual bool HostCameraOpB(int32_t a, int32_t b, int32_t c) = 0;

    // Slot 15. A scene value that IScene::SceneValueA returns unchanged.
    virtual int32_t HostSceneValueA() = 0;

    // Slot 16. A scene operation that IScene::SceneOpB hands on; its answer goes back unchanged.
    virtual int32_t HostSceneOpB(int32_t value) = 0;

    // Slot 17. Casts `ray` (scene coordinates) into the scene. On true, `hit` holds the point
    // hit. `a` and `b` are the plug-in's values passed through; `mode` is 1 for
    // IScene::IntersectRay and 0 for IScene::IntersectRayB (int32_t: natural choice).
    virtual bool RayQuery(int32_t a, const Ogre::Ray& ray, Ogre::Vector3& hit, int32_t b,
                          int32_t mode) = 0;

    // Slot 18. Applies `value` to the scene node called `nodeName` (a layer's or drawing's node,
    // or a node found by name). The answer is the result of the calling operation.
    virtual bool ApplyNodeFactor(const std::string& nodeName, double value) = 0;

    // Slot 19. Fills `bounds` with the bounding box of `node` and what hangs below it, in scene
    // coordinates. On false the caller writes nothing.
    virtual bool GetNodeBounds(Ogre::SceneNode* node, Ogre::AxisAlignedBox& bounds) = 0;

    // Slot 20. Fills `bounds` with the bounding box of the scene item called `name`. On false
    // the caller writes nothing.
    virtual bool GetNamedBounds(const std::string& name, Ogre::AxisAlignedBox& bounds) = 0;

    // Slot 21. Finds the scene node called `name` (never empty: the scene service takes the root
    // node itself for the empty name) and stores it in `node`. False, or a null node, means
    // "not found".
    virtual bool FindSceneNode(const std::string& name, Ogre::SceneNode*& node) = 0;

    // Slot 22. True when the scene has an origin, i.e. world coordinates are shifted into the
    // scene's frame. While it has none, the drawing service may fit one to new geometry.
    virtual bool HasSceneOrigin() = 0;

    // Slot 23. The scene origin in single precision. Read only after HasSceneOrigin answered
    // true; the result is not looked at (three out-pointers and bool: natural choice).
    virtual bool GetSceneOriginFloats(float* x, float* y, float* z) = 0;

    // Slot 24. Converts a world point into the scene's frame.
    virtual Ogre::Vector3 ConvertWorldPoint(double x, double y, double z) = 0;

    // Slot 25. A scene operation that IScene::SceneOpC hands on; its answer goes back unchanged.
    virtual int32_t HostSceneOpC(int32_t a, int32_t b, int32_t c) = 0;

    // Slot 26. Writes `item` (with its blocks and children) onto `stream` in the host's form. The
    // library frames items but never reads their bytes itself; it relies on ReadExtensionItem
    // reading back what this wrote. False fails the save that asked.
    virtual bool WriteExtensionItem(const System::ExtensionItem& item,
                                    Tools::IDataStreamWrite* stream) = 0;

    // Slot 27. Reads one item written by WriteExtensionItem from `stream` into `item`, which the
    // library presets (to a default item, or a copy of the item being fetched). False fails the
    // load that asked.
    virtual bool ReadExtensionItem(System::ExtensionItem& item, Tools::IDataStreamRead* stream) = 0;

    // Slots 28 to 30. The three host paths that IPath::GetPathA, GetPathB and GetPathC return
    // unchanged.
    virtual std::string GetHostPathA() = 0;
    virtual std::string GetHostPathB() = 0;
    virtual std::string GetHostPathC() = 0;

    // Slots 31 to 37. Text queries that ITools hands on unchanged (TextQueryWithValueA,
    // TextQueryWithValueB, TextQueryA to TextQueryD, TextPairTest). The scene service matches
    // registered scene objects against TextQueryA, B and C of a name, letter case counting.
    virtual std::string HostTextQueryWithValueA(const std::string& text, int32_t value) = 0;
    virtual std::string HostTextQueryWithValueB(const std::string& text, int32_t value) = 0;
    virtual std::string HostTextQueryA(const std::string& text) = 0;
    virtual std::string HostTextQueryB(const std::string& text) = 0;
    virtual std::string HostTextQueryC(const std::string& text) = 0;
    virtual std::string HostTextQueryD(const std::string& text) = 0;
    virtual bool HostTextPairTest(const std::string& first, const std::string& second) = 0;

    // Slot 38. The view's size in pixels. The 2D drawing service places text elements with it;
    // ITools::GetViewportSize returns the answer unchanged.
    virtual bool GetViewportSize(int32_t* width, int32_t* height) = 0;

    // Slot 39. The value of pi that the sun-position computation uses.
    virtual double GetPi() = 0;

    // Slots 40 and 41. Angle conversions used by the sun-position computation.
    virtual double RadiansToDegrees(double radians) = 0;
    virtual double DegreesToRadians(double degrees) = 0;

    // Slot 42. Fills `object` from `buffer`, which reads the byte block a plug-in handed to
    // ITools::ReadHostBlock; the tools service has reset the object to a default item. The
    // buffer lives only for this call. The answer is the tools operation's result. (The object
    // is an ExtensionItem, which can hold any data the host reads: natural choice.)
    virtual bool ReadBlockData(DataPipe::CDataBuffer* buffer, System::ExtensionItem& object) = 0;

    // Slot 43. Writes serialised data onto `stream` for ITools::WriteHostBlock, which hands the
    // bytes to the plug-in on true. `a`, `b` and `text` are the plug-in's values passed through
    // (int32_t: natural choice).
    virtual bool WriteBlockData(int32_t a, Tools::IDataStreamWrite* stream, int32_t b,
                                const std::string& text) = 0;

    // Slot 44. A test of a text and a value that ITools::TextValueTest hands on unchanged.
    virtual bool HostTextValueTest(const std::string& text, int32_t value) = 0;

    // Slots 45 to 47. Host values that ITools::HostValueA, B and C return unchanged.
    virtual int32_t HostValueA() = 0;
    virtual int32_t HostValueB() = 0;
    virtual int32_t HostValueC() = 0;

    // Slot 48. The host's main window, owner of the library's message boxes; null for none.
    virtual void* GetMainWindow() = 0;

    // Slot 49. Fills `name` with a text derived from `elementId` and returns the same text; the
    // 2D drawing service names each screen element "2D屏幕元素_<text>". Different ids must give
    // different texts.
    virtual std::string MakeScreenElementName(std::string& name, GUID elementId) = 0;

    // Slots 50 and 51. Colour the scene items called `name` (I3DDrawTools::ColourNamedObject):
    // slot 50 when the colour's alpha is below 255, slot 51 when it is opaque. `a`, `b` and `c`
    // are the plug-in's values passed through; `colour` points to red, green, blue and alpha.
    // The answer goes back to the plug-in.
    virtual bool ColourNamedItemTranslucent(std::string name, int32_t a, int32_t b,
                                            const System::ColourBytes* colour, int32_t c) = 0;
    virtual bool ColourNamedItemOpaque(std::string name, int32_t a, int32_t b,
                                       const System::ColourBytes* colour, int32_t c) = 0;

    // Slot 52. Renders `text` into a new texture for a 2D text element with a translucent
    // colour. Fills the texture's pixel size and OGRE name; the element takes that size on
    // screen. `fontHeight` is the text size and `fontWidth` half the text aspect times the size,
    // both truncated; `style` is GetTextStyle's value; `flag` is always true from the library
    // (bool: natural choice). False fails the element's creation.
    virtual bool RenderTextTextureTranslucent(const std::string& text,
                                              const Ogre::ColourValue& background,
                                              const Ogre::ColourValue& textColour,
                                              int32_t& pixelWidth, int32_t& pixelHeight,
                                              std::string& textureName, bool flag, GUID elementId,
                                              int32_t fontHeight, int32_t fontWidth,
                                              int32_t style) = 0;

    // Slot 53. The host's text style for new text elements, passed back to slots 52 and 54.
    virtual int32_t GetTextStyle() = 0;

    // Slot 54. As slot 52, for an opaque text colour (its alpha is passed as 1).
    virtual bool RenderTextTextureOpaque(const std::string& text,
                                         const Ogre::ColourValue& background,
                                         const Ogre::ColourValue& textColour, int32_t& pixelWidth,
                                         int32_t& pixelHeight, std::string& textureName, bool flag,
                                         GUID elementId, int32_t fontHeight, int32_t fontWidth,
                                         int32_t style) = 0;

    // Slot 55. Creates an OGRE texture of `width` x `height` pixels from `pixels` (32-bit values,
    // row by row from the top; the library has checked that the counts agree) and fills
    // `textureName` with its name. Each pixel is the number 0xAARRGGBB: alpha in the top byte,
    // then red, green and blue (0xFFFF0000 is opaque red), independent of the machine's byte
    // order. `flag` is always true from the library. On true the texture exists under that name.
    virtual bool CreateTextureFromPixels(const std::vector<uint32_t>& pixels, int32_t width,
                                         int32_t height, std::string& textureName, bool flag,
                                         GUID id) = 0;

    // Slot 56. Creates the material of a 2D element from its texture, its opacity texture (empty
    // for none) and its texture transform, and fills `materialName` with its OGRE name. `flag` is
    // always true from the library. False fails the element's creation.
    virtual bool CreateScreenMaterial(const std::string& textureName,
                                      const std::string& opacityTextureName,
                                      const Ogre::Matrix4& transform, std::string& materialName,
                                      bool flag, GUID elementId) = 0;

    // Slot 57. Creates the texture that makes a 2D element `opacity` opaque (only asked for
    // opacities other than exactly 1) and fills `textureName`. False fails the creation.
    virtual bool CreateOpacityTexture(double opacity, std::string& textureName, bool flag,
                                      GUID elementId) = 0;

    // Slot 58. Renders the current view into a new texture for a camera element and fills
    // `textureName`. The library has hidden its overlays and set the camera beforehand.
    virtual bool RenderViewToTexture(std::string& textureName, bool flag, GUID elementId) = 0;

    // Slot 59. Renders the current view again into the existing texture `textureName`.
    virtual bool RenderViewIntoTexture(const std::string& textureName) = 0;

    // Slot 60. Maps point `a` (single precision) for I2DDrawTools::MapPoint; on true `b`, which
    // comes in with the plug-in's values, holds the result. `c` is the plug-in's value. For
    // c = kMapWorldToViewport the library has already taken the world point into the scene frame
    // (ConvertWorldPoint), and for kMapViewportToWorld it takes the scene point the host answers
    // back to the world itself: both in double precision, which single-precision vectors could
    // not carry at survey coordinates. (Vectors by reference: natural choice.)
    virtual bool MapScreenPoint(const Ogre::Vector3& a, Ogre::Vector3& b, int32_t c) = 0;

    // Slot 61. The culling mode that new 3D materials get.
    virtual Ogre::CullingMode GetCullingMode() = 0;

    // Slots 62 and 63. Attach the filled manual object of a new line (62) or surface (63)
    // drawing to the drawing's `node` and finish the drawing; `record` is the plug-in's geometry
    // as a whole, `name` the drawing's name (its id in registry form) and `flags` 0 (int32_t:
    // natural choice). False fails the drawing's creation.
    virtual bool AttachLineObject(const System::LinePath& record, Ogre::ManualObject* object,
                                  const std::string& name, Ogre::SceneNode* node,
                                  int32_t flags) = 0;
    virtual bool AttachSurfaceObject(const System::SurfaceGeometry& record,
                                     Ogre::ManualObject* object, const std::string& name,
                                     Ogre::SceneNode* node, int32_t flags) = 0;

    // Slot 64. Lets the host fix the scene origin from world points before they are converted
    // (the points of a line drawing, or the one point of IScene::FitOriginToPoint). The library
    // does not look at the answer (bool: natural choice).
    virtual bool FitOriginToPoints(const std::vector<System::MeshVertex>& points) = 0;

    // Slot 65. As slot 64, from the parts of a surface geometry.
    virtual bool FitOriginToGeometry(const System::SurfaceGeometry& geometry) = 0;

    // Slot 66. Resolves the model file `path` of I3DDrawTools::LoadModelDrawing into the form
    // LoadModelIntoNode takes, filling `resolved` (which comes in empty). False fails the load.
    virtual bool ResolveModelPath(const std::string& path, std::string& resolved) = 0;

    // Slots 67 to 74. Four host states switched for the span of a scoped helper object: each
    // first call returns a token for the state it replaced, and the matching second call gets
    // that token back. Nested switches of one kind hand back their tokens in reverse order.
    // What the states and tokens mean is the host's (void restores: natural choice).
    virtual int32_t ShieldOffProgressTrace() = 0;
    virtual void RestoreProgressTrace(int32_t token) = 0;
    virtual int32_t SkipWaiting() = 0;
    virtual void RestoreWaiting(int32_t token) = 0;
    virtual int32_t PushTexMapUser() = 0;
    virtual void PopTexMapUser(int32_t token) = 0;
    virtual int32_t PushRenderStyleUser() = 0;
    virtual void PopRenderStyleUser(int32_t token) = 0;

    // Slot 75. Loads the model file into `node`, creating its OGRE objects below it, and records
    // each object and resource it creates in the current resource collector (slot 84), so that
    // destroying the drawing removes exactly those. `path` is the plug-in's text, `resolved`
    // ResolveModelPath's answer, `flags` 0 (int32_t: natural choice).
    virtual bool LoadModelIntoNode(const std::string& path, const std::string& resolved,
                                   Ogre::SceneNode* node, int32_t flags) = 0;

    // Slot 76. Splits `matrix` into a translation, a scale and a rotation matrix whose
    // quaternion (Ogre::Matrix4::extractQuaternion) the node then gets. (Out-values by
    // reference and bool result: natural choice.)
    virtual bool DecomposeMatrix(const Ogre::Matrix4& matrix, Ogre::Vector3& translation,
                                 Ogre::Vector3& scale, Ogre::Matrix4& rotation) = 0;

    // Slot 77. Interpolates the camera at `time` from `keys` (a camera path sample's keys on the
    // channel's time line, in the order built, possibly empty or unsorted) into `*result`, which
    // the library presets. On true the library takes result->camera and ignores the other
    // fields; on false it keeps its own defaults.
    virtual bool InterpolateCameraKeys(const std::vector<System::CameraKey>* keys, double time,
                                       System::CameraKey* result) = 0;

    // Slot 78. Tells the host about a new 2D screen element, before the library adds it to its
    // overlay. (Element only, no result: natural choice.)
    virtual void RegisterScreenElement(Ogre::OverlayElement* element) = 0;

    // Slots 79 and 80. Render queues for objects using a translucent (79) or an opaque (80)
    // material.
    virtual uint8_t GetTranslucentRenderQueue() = 0;
    virtual uint8_t GetOpaqueRenderQueue() = 0;

    // Slot 81. The id of the active project, the current project in multi-project mode.
    virtual GUID GetActiveProjectId() = 0;

    // Slot 82. Opens `file` (a new, unopened data file) on the saved data of the project whose id
    // is `slot->id`. On true the library keeps the file and reads cached items at the offsets of
    // that project's saved table; on false it deletes the file and the fetch fails.
    virtual bool OpenProjectDataFile(const System::DataFileSlot* slot, Tools::CDataFile* file) = 0;

    // Slots 83 and 84. The current resource collector, in which LoadModelIntoNode records what it
    // creates. The library sets its own collector around each model load and restores the
    // earlier value afterwards. The host never deletes a collector.
    virtual void SetResourceCollector(System::IOgreResourceCollector* collector) = 0;
    virtual System::IOgreResourceCollector* GetResourceCollector() = 0;

    // Slot 85. The project mode: exactly 1 means multi-project mode, any other value
    // single-project mode. Asked anew on every project call.
    virtual uint8_t IsMultiProjectMode() = 0;
};

} // namespace TAVRO::APP
