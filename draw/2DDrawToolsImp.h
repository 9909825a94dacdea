#pragma once

// The 2D drawing service: screen elements (OGRE "Panel" overlay elements) on named overlays, the
// layers. OGRE owns every overlay, element, material and texture; the registries here hold
// pointers and names. The host renders the text and view images and builds the materials. The
// operations are defined in one file per concern:
//   2DDrawToolsImp.cpp       construction, hiding elements, MapPoint, GetElement
//   2DLayers.cpp             layers: creating, current layer, z-order, hiding, destroying
//   2DElementCreation.cpp    the common creation steps, text and image elements
//   2DCameraElements.cpp     camera elements (snapshots of the view)
//   2DPlacement.cpp          moving and sizing existing elements, texture transforms
//   2DElementDestruction.cpp destroying elements
//   2DAnchors.cpp            the anchor table

#include "draw/OverlayElementList.h"
#include "draw/PendingPassCleanup.h"

#include <TAVRO/APP/I2DDrawTools.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <OgreMatrix4.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Ogre {
class Overlay;
class OverlayContainer;
class OverlayElement;
} // namespace Ogre

namespace TAVRO::APP::System {

// One screen element as the service keeps it.
struct ScreenElementRecord {
    GUID id{};
    // A "Panel", also used as an Ogre::OverlayContainer.
    Ogre::OverlayElement* element = nullptr;
    // The overlay (layer) that holds the element.
    Ogre::Overlay* layer = nullptr;
    std::string textureName;
    // Empty when the element has no opacity texture.
    std::string opacityTextureName;
    std::string materialName;
    Ogre::Matrix4 textureTransform = Ogre::Matrix4::IDENTITY;
};

class C2DDrawToolsImp : public I2DDrawTools {
public:
    C2DDrawToolsImp();
    // Releases the registries; every OGRE object stays as it is.
    ~C2DDrawToolsImp() override;
    C2DDrawToolsImp(const C2DDrawToolsImp&) = delete;
    C2DDrawToolsImp& operator=(const C2DDrawToolsImp&) = delete;

    bool CreateTextElement(const ScreenTextDesc* desc, ColourBytes colour, GUID* id) override;
    bool CreateImageElement(const ScreenImageDesc* desc, const double* transform, GUID* id,
                            double opacity) override;
    bool CreateImageElementNoTransform(const ScreenImageDesc* desc, GUID* id,
                                       double opacity) override;
    bool CreateCameraElement(CameraState camera, const ScreenImageDesc* placement,
                             const double* transform, GUID* id, double opacity) override;
    bool SetTextElementPosition(const GUID* id, const ScreenTextDesc* desc,
                                int32_t unused) override;
    bool SetImageElementGeometry(const GUID* id, const ScreenImageDesc* desc,
                                 const double* transform) override;
    bool SetImageElementGeometryNoTransform(const GUID* id, const ScreenImageDesc* desc) override;
    bool UpdateCameraElement(const GUID* id, CameraState camera, const ScreenImageDesc* placement,
                             const double* transform) override;
    bool HasLayer(std::string name) override;
    bool CreateLayer(std::string name, bool makeCurrent, uint8_t zOrder) override;
    bool GetCurrentLayer(std::string* name) override;
    bool SetCurrentLayer(std::string name) override;
    bool SetLayerZOrder(std::string name, uint8_t zOrder) override;
    bool DestroyLayer(std::string name) override;
    bool DestroyElements(const std::vector<GUID>& ids) override;
    bool DestroyElement(const GUID* id) override;
    bool DestroyAllLayers() override;
    bool MapPoint(const Point3* a, Point3* b, int32_t c) override;
    bool HideAllLayers(bool hide) override;
    bool HideElement(const GUID* id, bool hide) override;
    bool HideLayer(std::string name, bool hide) override;
    bool GetCurrentOverlay(Ogre::Overlay** overlay) override;

    // Removes the element of `*record` from its overlay and destroys it with its material, its
    // texture and its opacity texture (those OGRE still has). False, touching nothing, when the
    // record lacks the element, the overlay, the material name or the texture name. Exceptions
    // from OGRE's removals are swallowed. The record itself is left as it is. Counts towards
    // the clean-up of OGRE's pending passes (see PendingPassCleanup).
    virtual bool DestroyElementObjects(ScreenElementRecord* record);

    // Stores the overlay of layer `name` in `*overlay`: null and false for an unknown name.
    virtual bool GetOverlay(std::string name, Ogre::Overlay** overlay);

    // Stores the element registered under `*id` in `*element`: null and false for an unknown id.
    virtual bool GetElement(const GUID* id, Ogre::OverlayElement** element);

private:
    template <class Value> using GuidMap = std::map<GUID, Value, Platform::GuidOrder>;

    // What a creation has made so far. Until Register takes it, Abandon removes each piece again.
    struct ElementStart {
        ScreenElementRecord record;
        Ogre::OverlayContainer* panel = nullptr;
        bool inOverlay = false;
    };
    // The camera and the layers' visibility from before a snapshot of the view.
    struct ViewSnapshotState {
        CameraState savedCamera;
        std::vector<std::pair<Ogre::Overlay*, bool>> layerVisibility;
        bool cameraMoved = false;
        bool layersHidden = false;
    };

    // Creation steps 1 to 5: the current overlay, the record with `transform`, the in/out id, the
    // named panel, told to the host and added to the overlay. False leaves nothing behind.
    bool BeginElement(GUID* id, const Ogre::Matrix4& transform, ElementStart& start);
    // Creation step 6's material and the first part of step 7: CreateScreenMaterial and
    // setMaterialName.
    bool ApplyScreenMaterial(ElementStart& start);
    // Step 7's end and step 8: shows the element and moves its record into the registry; counts
    // towards the clean-up of OGRE's pending passes.
    void RegisterElement(ElementStart& start);
    // Undoes a creation that failed after BeginElement: the panel leaves its overlay and is
    // destroyed, and the material and textures made for it are removed.
    void AbandonElement(ElementStart& start);

    // The image elements' shared body, with the transform already converted.
    bool CreatePixelImageElement(const ScreenImageDesc* desc, const Ogre::Matrix4& transform,
                                 GUID* id, double opacity);
    // Sizes and places an element in relative metrics from `*desc` (images, camera elements);
    // false, the element unchanged, when OGRE cannot be given the numbers (see Placeable).
    bool PlaceRelative(Ogre::OverlayElement* element, const ScreenImageDesc& desc);
    // The image elements' shared geometry update.
    bool SetImageGeometry(const GUID* id, const ScreenImageDesc* desc,
                          const Ogre::Matrix4& transform);

    // Sets the camera to `camera` with the layers hidden, for a snapshot; false when the camera
    // cannot be read or set (everything is back as it was then).
    bool EnterViewSnapshot(const CameraState& camera, ViewSnapshotState& state);
    // Puts back the camera and the layers' visibility; false when the camera cannot be set back.
    bool LeaveViewSnapshot(ViewSnapshotState& state);

    // Removes the material, texture and opacity texture of `record` that OGRE has, swallowing
    // OGRE's exceptions.
    static void RemoveScreenResources(const ScreenElementRecord& record);

    // The record registered under `*id` with an element; null otherwise.
    ScreenElementRecord* FindElement(const GUID* id);

    std::map<std::string, Ogre::Overlay*> layers_;
    GuidMap<ScreenElementRecord> elements_;
    // Where each element made here sits in its layer's overlay.
    OverlayElementList layerElements_;
    // The passes of the elements' materials made or removed, cleaned up after every 256.
    PendingPassCleanup pendingPasses_{256};
    std::string currentLayer_;
};

} // namespace TAVRO::APP::System
