/*
 * Exposes the host's scene to Python: its origin, ray hits, named nodes and registered scene
 * objects. Points arrive as Python objects, become Point3 values and go back as tuples, while
 * GUIDs are converted in the same way at the edges. Ray, fit_origin and apply_factor release the
 * interpreter lock around the host call, so their Python arguments are converted beforehand.
 * Missing results come back as None or False, whereas actions wrapped in Require raise.
 */
#include "bindings/Bindings.h"
#include "bindings/Convert.h"

#include <TAVRO/APP/IScene.h>

namespace py = pybind11;
namespace App = TAVRO::APP::System;

namespace TAVRO::Python {
namespace {

// Fetched from the table on each call, so no binding keeps a scene pointer between calls.
App::IScene* Scene() {
    return Need(Table().pScene, "scene service (IScene)");
}

// Serves both ray modes behind one Python function; mode_b selects the host method while the other
// arguments stay the same. Both methods write the hit into the same local point.
py::object Ray(py::object origin, py::object direction, int32_t a, int32_t b, bool modeB) {
    const App::Point3 from = ToPoint(origin);
    const App::Point3 along = ToPoint(direction);
    App::Point3 hit{};
    bool found = false;
    {
        // Released for the host call alone. The points are converted above and the result tuple is
        // built below, since both steps work on Python objects and need the lock.
        py::gil_scoped_release unlocked;
        found = modeB ? Scene()->IntersectRayB(&from, &along, a, &hit, b)
                      : Scene()->IntersectRay(&from, &along, a, &hit, b);
    }
    // The hit point is used only if the host reported a hit, so a miss yields None and not (0, 0,
    // 0), which could be a real point.
    return found ? py::object(ToTuple(hit)) : py::none();
}

} // namespace

void BindScene(py::module_& tavro) {
    py::module_ m = tavro.def_submodule(
        "scene", "The host's scene (IScene): its origin, ray queries, nodes by name and the "
                 "registry of scene objects (texts tied to a bus listener).");
    m.def(
        "origin", [] { return ToTuple(Scene()->GetSceneOrigin()); },
        "The scene origin: scene point = world point + origin; (0, 0, 0) while there is none.");
    m.def(
        "has_origin", [] { return Scene()->HasSceneOrigin(); },
        "True when the scene has an origin.");
    m.def(
        "fit_origin",
        [](py::object point) {
            const App::Point3 p = ToPoint(point);
            // Taken after ToPoint has read the Python argument; the returned bool is converted
            // once the lock is back.
            py::gil_scoped_release unlocked;
            return Scene()->FitOriginToPoint(&p);
        },
        py::arg("point"),
        "Lets the host put the origin at the world point; False once the scene has one.");
    m.def(
        "value_a", [] { return Scene()->SceneValueA(); }, "The host's scene value A.");
    m.def(
        "op_b", [](int32_t v) { return Scene()->SceneOpB(v); }, py::arg("value"),
        "The host's scene operation B.");
    m.def(
        "op_c", [](int32_t a, int32_t b, int32_t c) { return Scene()->SceneOpC(a, b, c); },
        py::arg("a"), py::arg("b"), py::arg("c"), "The host's scene operation C.");
    m.def(
        "add_object",
        [](py::object listener, std::string text1, std::string text2, std::string text3, bool flagA,
           bool flagB, bool notify, py::object id) {
            App::SceneObjectRecord record;
            // The caller may supply an id to keep it stable across runs; otherwise a new one is
            // made here. It must be fixed before registration, because the same value is returned
            // and later passed to remove_object.
            record.id = id.is_none() ? Platform::NewGuid() : ToGuid(id);
            record.listener = ToGuid(listener);
            record.text1 = std::move(text1);
            record.text2 = std::move(text2);
            record.text3 = std::move(text3);
            record.flagA = flagA;
            record.flagB = flagB;
            record.notify = notify;
            // On failure this raises before the id is returned, so a caller never receives an id
            // whose registration was refused.
            Require(Scene()->AddSceneObject(&record), "registering the scene object");
            return ToUuid(record.id);
        },
        py::arg("listener"), py::arg("text1") = "", py::arg("text2") = "", py::arg("text3") = "",
        py::arg("flag_a") = false, py::arg("flag_b") = false, py::arg("notify") = false,
        py::arg("id") = py::none(),
        "Registers a scene object whose texts the host's name queries match; its listener (a "
        "bus listener id) is told SCENE_OBJECT_MATCHED when notify is set. Returns its id; "
        "raises tavro.Error for a null listener id.");
    m.def(
        "remove_object",
        [](py::object id) {
            const GUID g = ToGuid(id);
            Scene()->RemoveSceneObject(&g);
        },
        py::arg("id"), "Removes the scene object, if there is one.");
    m.def(
        "clear_objects", [] { Scene()->ClearSceneObjects(); }, "Removes every scene object.");
    m.def("intersect_ray", &Ray, py::arg("origin"), py::arg("direction"), py::arg("a") = 0,
          py::arg("b") = 0, py::arg("mode_b") = false,
          "The point a ray from origin along direction (scene frame) hits, or None.");
    m.def(
        "apply_factor",
        [](const std::string& node, double value) {
            // node and value are C++ values by now, so no Python object is read while the lock is
            // released.
            py::gil_scoped_release unlocked;
            return Scene()->ApplyFactorByName(node, value);
        },
        py::arg("node"), py::arg("value"),
        "Hands value to the host for the node (\"\" the root); the host's answer, False for no "
        "such node.");
    m.def(
        "set_visible",
        [](const std::string& node, bool visible, bool cascade) {
            // The host's flag means hidden, the reverse of the Python argument: visible=True is
            // passed as false. Dropping the negation would swap showing and hiding.
            Require(Scene()->SetVisibleByName(node, !visible, cascade),
                    "showing or hiding the node \"" + node + "\"");
        },
        py::arg("node"), py::arg("visible"), py::arg("cascade") = true,
        "Shows or hides the node (\"\" the root); raises tavro.Error for no such node.");
    m.def(
        "show_bounding_box",
        [](const std::string& node, bool show) {
            Require(Scene()->ShowBoundingBoxByName(node, show),
                    "the bounding box of the node \"" + node + "\"");
        },
        py::arg("node"), py::arg("show") = true,
        "Shows or hides the node's bounding box; raises tavro.Error for no such node.");
    m.def(
        "bounds",
        [](const std::string& name) -> py::object {
            App::Point3 min{};
            App::Point3 max{};
            // The corners are used only on success; a name without bounds gives None instead of a
            // box of two zero points.
            if (!Scene()->GetBoundsByName(name, &min, &max)) {
                return py::none();
            }
            return py::make_tuple(ToTuple(min), ToTuple(max));
        },
        py::arg("name"), "(min, max) of the scene item's bounding box, or None.");
}

} // namespace TAVRO::Python
