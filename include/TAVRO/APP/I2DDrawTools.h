#pragma once

#include <TAVRO/APP/ColourRecords.h>
#include <TAVRO/APP/DrawRecords2D.h>
#include <TAVRO/APP/Forward.h>
#include <TAVRO/APP/Point3.h>
#include <TAVRO/APP/StoryRecords.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TAVRO::APP::System {

// The directions of I2DDrawTools::MapPoint (its value c).
enum MapDirection : int32_t {
    kMapWorldToViewport = 0,
    kMapViewportToWorld = 1,
};

// The 2D drawing service, entry 4 of the service table: flat screen elements over the 3D view
// (text labels, images from pixel buffers, snapshots of a camera view). Each element is an OGRE
// "Panel" overlay element; the layers are overlays known by name. New elements go into the
// current layer; the layer "DefaultLayer" is made on demand, is current when no other is, and
// keeps its overlay for the life of the service.
//
// Ids pass by pointer; the id of a creating operation is in/out: a null GUID asks for a new id,
// written back into the caller's variable, and any other id must not be in use yet. Texture
// transforms are 16 doubles in row order. Every operation returns false on failure without a
// message; a failed creation registers nothing. Without a host every operation that needs it
// fails.
class I2DDrawTools {
public:
    virtual ~I2DDrawTools() = default;

    // Creates a text label from `*desc` in `colour` (placed in pixels: its anchor at x and y
    // times the view's size). False for an empty text. This and every operation below that
    // places an element fail, changing nothing, for a place or size that is not a finite number
    // in single precision.
    virtual bool CreateTextElement(const ScreenTextDesc* desc, ColourBytes colour, GUID* id) = 0;

    // Creates an image element from the pixels of `*desc`, placed and sized as fractions of the
    // view, with `transform` on its texture and `opacity` (exactly 1 is opaque). False for an
    // empty image, for a width or height that is not positive (an image of -2 x -2 with four
    // pixels is refused too) and when width x height differs from the number of pixels.
    virtual bool CreateImageElement(const ScreenImageDesc* desc, const double* transform, GUID* id,
                                    double opacity) = 0;

    // As CreateImageElement, with the identity transform.
    virtual bool CreateImageElementNoTransform(const ScreenImageDesc* desc, GUID* id,
                                               double opacity) = 0;

    // Creates an element showing the view seen from `camera`, placed by `*placement`. The camera
    // (scene coordinates) is set to `camera` for the snapshot and back to its earlier state
    // afterwards; the layers are hidden while the view is rendered, and afterwards each layer
    // gets back the visibility it had before (a layer the caller hid stays hidden).
    virtual bool CreateCameraElement(CameraState camera, const ScreenImageDesc* placement,
                                     const double* transform, GUID* id, double opacity) = 0;

    // Moves the text element `*id` to the anchor point of `*desc`, keeping its size. `unused` is
    // not read.
    virtual bool SetTextElementPosition(const GUID* id, const ScreenTextDesc* desc,
                                        int32_t unused) = 0;

    // Sizes and places the image element `*id` from `*desc` and, when it differs from the one
    // it has, sets `transform` on its texture.
    virtual bool SetImageElementGeometry(const GUID* id, const ScreenImageDesc* desc,
                                         const double* transform) = 0;

    // As SetImageElementGeometry, with the identity transform.
    virtual bool SetImageElementGeometryNoTransform(const GUID* id,
                                                    const ScreenImageDesc* desc) = 0;

    // Places the camera element `*id` by `*placement` (keeping its size), sets `transform` on
    // its texture and renders the view seen from `camera` into it again.
    virtual bool UpdateCameraElement(const GUID* id, CameraState camera,
                                     const ScreenImageDesc* placement, const double* transform) = 0;

    // True when a layer of that name exists.
    virtual bool HasLayer(std::string name) = 0;

    // Creates and shows the layer `name` at z-order 200 + `zOrder`; with `makeCurrent` it
    // becomes the current layer. True at once, changing nothing, when the layer exists. False
    // for the empty name.
    virtual bool CreateLayer(std::string name, bool makeCurrent, uint8_t zOrder) = 0;

    // Copies the current layer's name into `*name` ("DefaultLayer", made if need be, when no
    // other is current).
    virtual bool GetCurrentLayer(std::string* name) = 0;

    // Makes the layer `name` current; false when it does not exist.
    virtual bool SetCurrentLayer(std::string name) = 0;

    // Sets the layer's z-order to 200 + `zOrder`.
    virtual bool SetLayerZOrder(std::string name, uint8_t zOrder) = 0;

    // Destroys the layer `name` with all its elements ("DefaultLayer" loses its elements but
    // keeps its overlay). When it was the current layer, "DefaultLayer" becomes current. False,
    // and the layer kept, when an element cannot be destroyed.
    virtual bool DestroyLayer(std::string name) = 0;

    // Destroys every element of the list, in order; true only if all of them were destroyed.
    virtual bool DestroyElements(const std::vector<GUID>& ids) = 0;

    // Destroys the element `*id` with its material and textures; false for an unknown id.
    virtual bool DestroyElement(const GUID* id) = 0;

    // Destroys every layer; true only if every layer was destroyed (all are tried).
    virtual bool DestroyAllLayers() = 0;

    // Maps point `*a` through the view camera; on true `*b` (which comes in as the caller's
    // value) holds the result. With c = kMapWorldToViewport, `*a` is a world point and `*b` its
    // viewport position (pixels from the top left corner, z the depth ahead of the camera); with
    // c = kMapViewportToWorld the other way round. The world side is taken to and from the
    // scene frame in double precision (see docs/coordinates.md), so survey coordinates keep
    // their millimetres; the host maps in the scene frame. Any other c is passed to the host
    // with `*a` narrowed to single precision. The host's answer.
    virtual bool MapPoint(const Point3* a, Point3* b, int32_t c) = 0;

    // Hides (`hide` true) or shows every layer; true.
    virtual bool HideAllLayers(bool hide) = 0;

    // Hides or shows the element `*id`.
    virtual bool HideElement(const GUID* id, bool hide) = 0;

    // Hides or shows the layer `name`.
    virtual bool HideLayer(std::string name, bool hide) = 0;

    // Stores the current layer's overlay in `*overlay` (null on failure).
    virtual bool GetCurrentOverlay(Ogre::Overlay** overlay) = 0;
};

} // namespace TAVRO::APP::System
