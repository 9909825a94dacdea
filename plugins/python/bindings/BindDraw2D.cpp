/*
 * Exposes the host's 2D drawing service to Python as the draw2d submodule, with layers addressed
 * by name and text, image and camera elements addressed by id. A maker turns its Python arguments
 * into a descriptor and a GUID, calls the service and returns the GUID as a uuid, which the
 * functions that hide, move, update or destroy an element take later. Calls that create an element
 * or render a camera view again run with the GIL released, so conversion comes before that block
 * and error raising after it; the other service calls keep the GIL.
 */
#include "bindings/Bindings.h"
#include "bindings/Convert.h"

#include <TAVRO/APP/I2DDrawTools.h>

#include <pybind11/stl.h>

namespace py = pybind11;
namespace App = TAVRO::APP::System;

namespace TAVRO::Python {
namespace {

// No pointer is kept between calls: the bindings read the table each time they run, so defining
// the functions does not touch the service.
App::I2DDrawTools* Screen() {
    return Need(Table().p2DDrawTools, "2D drawing service (I2DDrawTools)");
}

// Turns a Python sequence of three or four integers into bytes. Each entry goes through pybind11's
// uint8_t cast, which raises for 256, -1 or a float such as 1.0 instead of wrapping or rounding. A
// three-entry colour is opaque: (255, 0, 0) becomes red 255, green 0, blue 0, alpha 255.
App::ColourBytes Colour(const py::handle& value) {
    // This cast checks no type. A value without a length, such as None or an int, is stopped by
    // py::len below, which raises TypeError.
    const py::sequence c = py::reinterpret_borrow<py::sequence>(value);
    if (py::len(c) != 3 && py::len(c) != 4) {
        throw py::value_error("a colour is (r, g, b) or (r, g, b, a), 0 to 255");
    }
    App::ColourBytes colour;
    colour.red = c[0].cast<uint8_t>();
    colour.green = c[1].cast<uint8_t>();
    colour.blue = c[2].cast<uint8_t>();
    colour.alpha = py::len(c) == 4 ? c[3].cast<uint8_t>() : 255;
    return colour;
}

// None means no transform and gives the identity, with ones at indexes 0, 5, 10 and 15; anything
// else goes through ToMatrix. The array comes back by value, so callers keep it in a local for as
// long as the service reads matrix.data().
std::array<double, 16> Transform(const py::object& value) {
    if (value.is_none()) {
        return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    }
    return ToMatrix(value);
}

// Fills the geometry that image and camera elements share. The pixel fields keep the descriptor's
// defaults, so a caller with pixels must set them afterwards.
App::ScreenImageDesc Placement(double x, double y, double width, double height, int32_t anchor) {
    App::ScreenImageDesc desc;
    desc.x = x;
    desc.y = y;
    desc.width = width;
    desc.height = height;
    desc.anchor = anchor;
    return desc;
}

} // namespace

void BindDraw2D(py::module_& tavro) {
    py::module_ m = tavro.def_submodule(
        "draw2d", "Screen elements over the 3D view (I2DDrawTools): text labels, images from "
                  "pixels and views of a camera, in named layers. Places and sizes are fractions "
                  "of the view; anchors ANCHOR_TOP_LEFT (0) ... ANCHOR_CENTRE (4) ... "
                  "ANCHOR_BOTTOM_RIGHT (8). Pixels are 0xAARRGGBB (pixel_from_bytes).");
    // The constants are exported as plain integers because the anchor and direction parameters
    // below are int32_t.
    m.attr("ANCHOR_TOP_LEFT") = static_cast<int32_t>(App::kAnchorTopLeft);
    m.attr("ANCHOR_TOP_CENTRE") = static_cast<int32_t>(App::kAnchorTopCentre);
    m.attr("ANCHOR_TOP_RIGHT") = static_cast<int32_t>(App::kAnchorTopRight);
    m.attr("ANCHOR_MIDDLE_LEFT") = static_cast<int32_t>(App::kAnchorMiddleLeft);
    m.attr("ANCHOR_CENTRE") = static_cast<int32_t>(App::kAnchorCentre);
    m.attr("ANCHOR_MIDDLE_RIGHT") = static_cast<int32_t>(App::kAnchorMiddleRight);
    m.attr("ANCHOR_BOTTOM_LEFT") = static_cast<int32_t>(App::kAnchorBottomLeft);
    m.attr("ANCHOR_BOTTOM_CENTRE") = static_cast<int32_t>(App::kAnchorBottomCentre);
    m.attr("ANCHOR_BOTTOM_RIGHT") = static_cast<int32_t>(App::kAnchorBottomRight);
    m.attr("MAP_WORLD_TO_VIEWPORT") = static_cast<int32_t>(App::kMapWorldToViewport);
    m.attr("MAP_VIEWPORT_TO_WORLD") = static_cast<int32_t>(App::kMapViewportToWorld);
    BindPixelHelpers(m);
    m.def(
        "create_layer",
        [](std::string name, bool makeCurrent, uint8_t zOrder) {
            // The name is passed as an lvalue, not moved, because the message argument of the same
            // Require call reads it too.
            Require(Screen()->CreateLayer(name, makeCurrent, zOrder),
                    "making the 2D layer \"" + name + "\"");
        },
        py::arg("name"), py::arg("make_current") = true, py::arg("z_order") = 0,
        "Makes and shows the layer (nothing when it exists); raises tavro.Error for \"\".");
    m.def(
        "has_layer", [](std::string name) { return Screen()->HasLayer(std::move(name)); },
        py::arg("name"), "True when the layer exists.");
    m.def(
        "current_layer",
        [] {
            std::string name;
            Require(Screen()->GetCurrentLayer(&name), "asking the current 2D layer");
            return name;
        },
        "The current layer's name.");
    m.def(
        "set_current_layer",
        [](std::string name) {
            Require(Screen()->SetCurrentLayer(name),
                    "making \"" + name + "\" the current 2D layer");
        },
        py::arg("name"), "Makes the layer current; raises tavro.Error when it does not exist.");
    m.def(
        "set_layer_z_order",
        [](std::string name, uint8_t z) {
            Require(Screen()->SetLayerZOrder(name, z), "ordering the 2D layer \"" + name + "\"");
        },
        py::arg("name"), py::arg("z_order"), "Sets the layer's z-order (200 + z_order).");
    m.def(
        "destroy_layer",
        [](std::string name) {
            Require(Screen()->DestroyLayer(name), "destroying the 2D layer \"" + name + "\"");
        },
        py::arg("name"), "Destroys the layer with its elements.");
    m.def(
        "destroy_all_layers",
        [] { Require(Screen()->DestroyAllLayers(), "destroying every 2D layer"); },
        "Destroys every layer.");
    // Unlike hide_layer, this reports nothing back: no result is checked.
    m.def(
        "hide_all_layers", [](bool hide) { Screen()->HideAllLayers(hide); }, py::arg("hide") = true,
        "Hides (or shows) every layer.");
    m.def(
        "hide_layer",
        [](std::string name, bool hide) {
            Require(Screen()->HideLayer(name, hide), "hiding the 2D layer \"" + name + "\"");
        },
        py::arg("name"), py::arg("hide") = true, "Hides or shows the layer.");
    m.def(
        "hide_element",
        [](py::object id, bool hide) {
            const GUID g = ToGuid(id);
            Require(Screen()->HideElement(&g, hide), "hiding the element");
        },
        py::arg("id"), py::arg("hide") = true, "Hides or shows the element.");
    m.def(
        "destroy_element",
        [](py::object id) {
            const GUID g = ToGuid(id);
            Require(Screen()->DestroyElement(&g),
                    "destroying the element " + Platform::GuidToString(g));
        },
        py::arg("id"), "Destroys the element; raises tavro.Error for an unknown id.");
    m.def(
        "text",
        [](std::string text, double x, double y, double size, double aspect, py::object colour,
           py::object background, int32_t anchor, py::object id) {
            // The descriptor is a local that owns the text, so the pointer given to the service
            // stays valid for the whole call.
            App::ScreenTextDesc desc;
            desc.x = x;
            desc.y = y;
            desc.text = std::move(text);
            desc.textSize = size;
            desc.textAspect = aspect;
            // The default (0, 0, 0, 0) has alpha 0, but a three-entry background such as (0, 0, 0)
            // gets alpha 255 from Colour and is opaque.
            desc.background = Colour(background);
            desc.anchor = anchor;
            // Not const, because the service receives its address and may write the id. The value
            // it holds after the call is what Python gets.
            GUID g = ToGuid(id);
            const App::ColourBytes c = Colour(colour);
            bool done = false;
            {
                // From here to the end of the block no Python object may be touched, so the id and
                // both colours were converted above. The block closes before Require and ToUuid,
                // which need the GIL again.
                py::gil_scoped_release unlocked;
                done = Screen()->CreateTextElement(&desc, c, &g);
            }
            // The text was moved into desc above, so the message has to read desc.text; the
            // parameter no longer holds it.
            Require(done, "making the text element \"" + desc.text + "\"");
            return ToUuid(g);
        },
        py::arg("text"), py::arg("x"), py::arg("y"), py::arg("size") = 16.0,
        py::arg("aspect") = 1.0, py::arg("colour") = py::make_tuple(255, 255, 255, 255),
        py::arg("background") = py::make_tuple(0, 0, 0, 0), py::arg("anchor") = 0,
        py::arg("id") = py::none(),
        "A text label anchored at (x, y); returns its id. Raises tavro.Error for \"\" or a "
        "place that is not finite.");
    m.def(
        "image",
        [](py::object pixels, double x, double y, double width, double height, int32_t anchor,
           double opacity, py::object transform, int32_t pixelWidth, int32_t pixelHeight,
           py::object id) {
            App::ScreenImageDesc desc = Placement(x, y, width, height, anchor);
            // The sizes go into the descriptor before ToPixels is called, since the fields
            // themselves are its arguments. They are 0 when the caller gives none.
            desc.pixelWidth = pixelWidth;
            desc.pixelHeight = pixelHeight;
            desc.pixels = ToPixels(pixels, desc.pixelWidth, desc.pixelHeight);
            // A named local, so that the pointer from matrix.data() outlives the service call.
            const std::array<double, 16> matrix = Transform(transform);
            GUID g = ToGuid(id);
            bool done = false;
            {
                py::gil_scoped_release unlocked;
                done = Screen()->CreateImageElement(&desc, matrix.data(), &g, opacity);
            }
            Require(done, "making the image element");
            return ToUuid(g);
        },
        py::arg("pixels"), py::arg("x"), py::arg("y"), py::arg("width"), py::arg("height"),
        py::arg("anchor") = 0, py::arg("opacity") = 1.0, py::arg("transform") = py::none(),
        py::arg("pixel_width") = 0, py::arg("pixel_height") = 0, py::arg("id") = py::none(),
        "An image element from pixels (see tavro docs: uint32 0xAARRGGBB (h, w), uint8 RGBA "
        "(h, w, 4), or bytes with pixel_width and pixel_height); returns its id.");
    m.def(
        "camera_view",
        [](const App::CameraState& camera, double x, double y, double width, double height,
           int32_t anchor, double opacity, py::object transform, py::object id) {
            // No pixel fields are set here: the content comes from the camera passed beside the
            // descriptor, so the descriptor only carries the placement.
            const App::ScreenImageDesc desc = Placement(x, y, width, height, anchor);
            const std::array<double, 16> matrix = Transform(transform);
            GUID g = ToGuid(id);
            bool done = false;
            {
                py::gil_scoped_release unlocked;
                done = Screen()->CreateCameraElement(camera, &desc, matrix.data(), &g, opacity);
            }
            Require(done, "making the camera element");
            return ToUuid(g);
        },
        py::arg("camera"), py::arg("x"), py::arg("y"), py::arg("width"), py::arg("height"),
        py::arg("anchor") = 0, py::arg("opacity") = 1.0, py::arg("transform") = py::none(),
        py::arg("id") = py::none(),
        "An element showing the view seen from camera (a tavro.camera.State); returns its id.");
    m.def(
        "move_text",
        [](py::object id, double x, double y, int32_t anchor) {
            const GUID g = ToGuid(id);
            // Only the place and the anchor are filled in. The text, size and colours stay at the
            // descriptor's defaults and are not read back from the existing element.
            App::ScreenTextDesc desc;
            desc.x = x;
            desc.y = y;
            desc.anchor = anchor;
            Require(Screen()->SetTextElementPosition(&g, &desc, 0), "moving the text element");
        },
        py::arg("id"), py::arg("x"), py::arg("y"), py::arg("anchor") = 0,
        "Moves the text element's anchor to (x, y).");
    m.def(
        "place_image",
        [](py::object id, double x, double y, double width, double height, int32_t anchor,
           py::object transform) {
            const GUID g = ToGuid(id);
            const App::ScreenImageDesc desc = Placement(x, y, width, height, anchor);
            const std::array<double, 16> matrix = Transform(transform);
            // Takes the GUID as const, as the other functions on existing elements do: the id
            // selects the element and is not returned.
            Require(Screen()->SetImageElementGeometry(&g, &desc, matrix.data()),
                    "placing the image element");
        },
        py::arg("id"), py::arg("x"), py::arg("y"), py::arg("width"), py::arg("height"),
        py::arg("anchor") = 0, py::arg("transform") = py::none(), "Sizes and places the image.");
    m.def(
        "update_camera_view",
        [](py::object id, const App::CameraState& camera, double x, double y, int32_t anchor,
           py::object transform) {
            const GUID g = ToGuid(id);
            // Width and height are passed as 0 because this function takes no size; only x, y and
            // the anchor come from the caller.
            const App::ScreenImageDesc desc = Placement(x, y, 0, 0, anchor);
            const std::array<double, 16> matrix = Transform(transform);
            bool done = false;
            {
                py::gil_scoped_release unlocked;
                done = Screen()->UpdateCameraElement(&g, camera, &desc, matrix.data());
            }
            Require(done, "updating the camera element");
        },
        py::arg("id"), py::arg("camera"), py::arg("x"), py::arg("y"), py::arg("anchor") = 0,
        py::arg("transform") = py::none(), "Renders the camera element again from camera.");
    m.def(
        "map_point",
        [](py::object a, py::object b, int32_t c) -> py::object {
            const App::Point3 in = ToPoint(a);
            // Both input and output: it starts as b and the service may overwrite it, so b can
            // influence the result.
            App::Point3 out = ToPoint(b);
            // A failed mapping is an ordinary answer here and gives None, so callers must test the
            // result instead of catching tavro.Error.
            if (!Screen()->MapPoint(&in, &out, c)) {
                return py::none();
            }
            return ToTuple(out);
        },
        py::arg("a"), py::arg("b") = py::make_tuple(0.0, 0.0, 0.0), py::arg("c") = 0,
        "The host's mapping of point a in direction c (MAP_WORLD_TO_VIEWPORT or "
        "MAP_VIEWPORT_TO_WORLD; b comes in as the caller's value), or None.");
}

} // namespace TAVRO::Python
