/*
 * Exposes the host's view camera to Python as a camera submodule. The get and set functions carry
 * a whole CameraState between Python and the service, while op_a and op_b pass three integers
 * through and hand back whatever the host returns. Each of these functions looks the service up
 * through Camera() when called and drops the GIL around the host call, taking it back before an
 * error is raised or a Python object is built.
 */
#include "bindings/Bindings.h"
#include "bindings/Convert.h"

#include <TAVRO/APP/ICamera.h>

namespace py = pybind11;
namespace App = TAVRO::APP::System;

namespace TAVRO::Python {
namespace {

App::ICamera* Camera() {
    return Need(Table().pCamera, "camera service (ICamera)");
}

} // namespace

void BindCamera(py::module_& tavro) {
    py::module_ m =
        tavro.def_submodule("camera", "The host's view camera (ICamera) as tavro.camera.State.");
    // CameraState has to be registered before the functions below, because pybind11 writes their
    // signature text while defining them.
    BindCameraState(m);
    m.def(
        "get",
        [] {
            // The host fills this local, so changing the returned state moves nothing until it is
            // passed to set.
            App::CameraState state;
            bool done = false;
            {
                py::gil_scoped_release unlocked;
                done = Camera()->GetCamera(&state);
            }
            Require(done, "reading the view camera");
            return state;
        },
        "The view camera now. Raises tavro.Error when the host cannot give it.");
    m.def(
        "set",
        [](const App::CameraState& state) {
            bool done = false;
            {
                py::gil_scoped_release unlocked;
                done = Camera()->SetCamera(&state);
            }
            Require(done, "placing the view camera");
        },
        py::arg("state"),
        "Places the view camera. Raises tavro.Error when the host refuses (for example a "
        "position and target too far apart).");
    m.def(
        "op_a",
        [](int32_t a, int32_t b, int32_t c) {
            py::gil_scoped_release unlocked;
            return Camera()->CameraOpA(a, b, c);
        },
        py::arg("a"), py::arg("b"), py::arg("c"),
        "The host's camera operation A (appsys-host: moves the camera by (a, b, c)).");
    m.def(
        "op_b",
        [](int32_t a, int32_t b, int32_t c) {
            py::gil_scoped_release unlocked;
            return Camera()->CameraOpB(a, b, c);
        },
        py::arg("a"), py::arg("b"), py::arg("c"),
        "The host's camera operation B (appsys-host: turns the camera).");
}

} // namespace TAVRO::Python
