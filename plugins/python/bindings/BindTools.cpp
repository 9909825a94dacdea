#include "bindings/Bindings.h"
#include "bindings/Convert.h"

#include <TAVRO/APP/ITools.h>

#include <pybind11/stl.h>

namespace py = pybind11;
namespace App = TAVRO::APP::System;

namespace TAVRO::Python {
namespace {

App::ITools* Tools() {
    return Need(Table().pTools, "tools service (ITools)");
}

} // namespace

void BindTools(py::module_& tavro) {
    py::module_ m = tavro.def_submodule(
        "tools", "The general tools (ITools): triangulation, polygon math, the sun's position, "
                 "the host's text queries and values, and data blocks exchanged with the host.");
    m.def(
        "triangulate",
        [](py::object points) {
            const std::vector<App::MeshVertex> corners = ToVertices(points);
            std::vector<App::Triangle> triangles;
            bool done = false;
            {
                py::gil_scoped_release unlocked;
                done = Tools()->TriangulatePolygon(corners, triangles);
            }
            Require(done,
                    "triangulating the polygon of " + std::to_string(corners.size()) + " corners");
            py::array_t<double> out(
                {static_cast<py::ssize_t>(triangles.size()), py::ssize_t{3}, py::ssize_t{3}});
            double* data = out.mutable_data();
            for (const App::Triangle& t : triangles) {
                for (const App::MeshVertex& c : t.corners) {
                    *data++ = c.x;
                    *data++ = c.y;
                    *data++ = c.z;
                }
            }
            return out;
        },
        py::arg("points"),
        "triangulate(points) -> array (n, 3, 3)\n\nTriangulates the planar polygon whose "
        "corners, in order, are the rows of points (3 columns or more). Raises tavro.Error for "
        "fewer than three corners, corners on one line, or a polygon that crosses itself.");
    m.def(
        "process_polygons",
        [](py::list polygons) {
            std::vector<App::MathPolygon> input;
            for (const py::handle entry : polygons) {
                const py::sequence pair = py::reinterpret_borrow<py::sequence>(entry);
                if (py::len(pair) != 2) {
                    throw py::value_error("a polygon is a pair (points, subtract)");
                }
                App::MathPolygon polygon;
                polygon.flag = pair[1].cast<bool>();
                for (const py::handle p : py::reinterpret_borrow<py::iterable>(pair[0])) {
                    const py::sequence xy = py::reinterpret_borrow<py::sequence>(p);
                    polygon.points.push_back({xy[0].cast<double>(), xy[1].cast<double>()});
                }
                input.push_back(std::move(polygon));
            }
            std::vector<App::Point2> points;
            bool done = false;
            {
                py::gil_scoped_release unlocked;
                done = Tools()->ProcessPolygons(input, points);
            }
            Require(done, "the polygon math");
            py::array_t<double> out({static_cast<py::ssize_t>(points.size()), py::ssize_t{2}});
            double* data = out.mutable_data();
            for (const App::Point2& p : points) {
                *data++ = p.x;
                *data++ = p.y;
            }
            return out;
        },
        py::arg("polygons"),
        "process_polygons([(points, subtract), ...]) -> array (n, 2)\n\nThe outline of the "
        "union of the polygons whose subtract is False less the union of the others: every "
        "ring as its points and its first point again. Raises tavro.Error when the polygon "
        "math module cannot be loaded or refuses the input (a coordinate that is not finite).");
    m.def(
        "sun_position",
        [](double latitude, int32_t month, int32_t day, double hour) -> py::object {
            double azimuth = 0.0;
            double altitude = 0.0;
            if (!Tools()->ComputeSunPosition(latitude, 0, month, day, hour, &azimuth, &altitude)) {
                return py::none();
            }
            return py::make_tuple(azimuth, altitude);
        },
        py::arg("latitude"), py::arg("month"), py::arg("day"), py::arg("hour"),
        "(azimuth, altitude) in radians of the sun at latitude (radians) on month/day at hour "
        "(local solar time), or None before sunrise, after sunset or for a month out of range.");
    m.def(
        "viewport_size",
        [] {
            int32_t width = 0;
            int32_t height = 0;
            Require(Tools()->GetViewportSize(&width, &height), "asking the view's size");
            return py::make_tuple(width, height);
        },
        "(width, height) of the view in pixels.");
    m.def(
        "text_query_a", [](std::string t) { return Tools()->TextQueryA(std::move(t)); },
        py::arg("text"), "The host's text query A (appsys-host: the text without blanks around).");
    m.def(
        "text_query_b", [](std::string t) { return Tools()->TextQueryB(std::move(t)); },
        py::arg("text"), "The host's text query B (appsys-host: the last '/'-part).");
    m.def(
        "text_query_c", [](std::string t) { return Tools()->TextQueryC(std::move(t)); },
        py::arg("text"), "The host's text query C (appsys-host: the last part, no extension).");
    m.def(
        "text_query_d", [](std::string t) { return Tools()->TextQueryD(std::move(t)); },
        py::arg("text"), "The host's text query D (appsys-host: upper case).");
    m.def(
        "text_query_with_value_a",
        [](std::string t, int32_t v) { return Tools()->TextQueryWithValueA(std::move(t), v); },
        py::arg("text"), py::arg("value"), "The host's text query A with a value.");
    m.def(
        "text_query_with_value_b",
        [](std::string t, int32_t v) { return Tools()->TextQueryWithValueB(std::move(t), v); },
        py::arg("text"), py::arg("value"), "The host's text query B with a value.");
    m.def(
        "text_pair_test",
        [](std::string a, std::string b) {
            return Tools()->TextPairTest(std::move(a), std::move(b));
        },
        py::arg("first"), py::arg("second"), "The host's test of two texts.");
    m.def(
        "text_value_test",
        [](std::string t, int32_t v) { return Tools()->TextValueTest(std::move(t), v); },
        py::arg("text"), py::arg("value"), "The host's test of a text against a number.");
    m.def(
        "host_value_a", [] { return Tools()->HostValueA(); }, "The host's value A.");
    m.def(
        "host_value_b", [] { return Tools()->HostValueB(); }, "The host's value B.");
    m.def(
        "host_value_c", [] { return Tools()->HostValueC(); }, "The host's value C.");
    m.def(
        "write_host_block",
        [](int32_t a, int32_t b, std::string text) {
            std::vector<unsigned char> bytes;
            Require(Tools()->WriteHostBlock(a, bytes, b, std::move(text)),
                    "the host's block write");
            return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        },
        py::arg("a"), py::arg("b"), py::arg("text"),
        "The bytes the host writes into a fresh block. Raises tavro.Error when it refuses.");
    m.def(
        "read_host_block",
        [](py::bytes data) {
            const std::string text = data;
            std::vector<unsigned char> bytes(text.begin(), text.end());
            App::ExtensionItem item;
            Require(Tools()->ReadHostBlock(bytes, item), "the host's block read");
            return item;
        },
        py::arg("data"),
        "The tavro.project.Item the host reads from the bytes. Raises tavro.Error when it "
        "refuses them.");
    m.def(
        "main_window",
        [] {
            void* window = nullptr;
            return Tools()->GetMainWindow(&window)
                       ? py::object(py::int_(reinterpret_cast<std::uintptr_t>(window)))
                       : py::object(py::none());
        },
        "The host's main window handle as an int, or None.");
}

} // namespace TAVRO::Python
