#include "bindings/Convert.h"

#include "bindings/Bindings.h"

#include <cstring>

namespace py = pybind11;
namespace App = TAVRO::APP::System;

namespace TAVRO::Python {

void Require(bool done, const std::string& what) {
    if (!done) {
        throw ServiceFailure(what + " failed");
    }
}

py::object ToUuid(const GUID& id) {
    unsigned char bytes[16];
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<unsigned char>(id.Data1 >> (24 - 8 * i));
    }
    bytes[4] = static_cast<unsigned char>(id.Data2 >> 8);
    bytes[5] = static_cast<unsigned char>(id.Data2);
    bytes[6] = static_cast<unsigned char>(id.Data3 >> 8);
    bytes[7] = static_cast<unsigned char>(id.Data3);
    std::memcpy(bytes + 8, id.Data4, 8);
    static py::handle uuidType;
    static unsigned generation = 0;
    if (generation != ModuleGeneration()) {
        uuidType = py::object(py::module_::import("uuid").attr("UUID")).release();
        generation = ModuleGeneration();
    }
    return uuidType(py::arg("bytes") = py::bytes(reinterpret_cast<const char*>(bytes), 16));
}

GUID ToGuid(const py::handle& value) {
    GUID id = Platform::kNullGuid;
    if (value.is_none()) {
        return id;
    }
    py::object uuid = py::reinterpret_borrow<py::object>(value);
    if (py::isinstance<py::str>(value)) {
        uuid = py::module_::import("uuid").attr("UUID")(value);
    }
    if (!py::hasattr(uuid, "bytes")) {
        throw py::type_error("a GUID is a uuid.UUID or its text");
    }
    const std::string bytes = uuid.attr("bytes").cast<std::string>();
    if (bytes.size() != 16) {
        throw py::type_error("a GUID is 16 bytes");
    }
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    id.Data1 = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
    id.Data2 = static_cast<uint16_t>((b[4] << 8) | b[5]);
    id.Data3 = static_cast<uint16_t>((b[6] << 8) | b[7]);
    std::memcpy(id.Data4, b + 8, 8);
    return id;
}

py::tuple ToTuple(const App::Point3& point) {
    return py::make_tuple(point.x, point.y, point.z);
}

App::Point3 ToPoint(const py::handle& value) {
    const py::sequence xyz = py::reinterpret_borrow<py::sequence>(value);
    if (py::len(xyz) != 3) {
        throw py::value_error("a point is three numbers (x, y, z)");
    }
    return {xyz[0].cast<double>(), xyz[1].cast<double>(), xyz[2].cast<double>()};
}

std::array<double, 16> ToMatrix(const py::handle& value) {
    const auto array =
        py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(value);
    if (!array || array.size() != 16) {
        throw py::value_error("a transform is a 4x4 array (row order)");
    }
    std::array<double, 16> matrix{};
    std::memcpy(matrix.data(), array.data(), sizeof(matrix));
    return matrix;
}

py::array_t<double> ToArray(const std::array<double, 16>& matrix) {
    py::array_t<double> array({4, 4});
    std::memcpy(array.mutable_data(), matrix.data(), sizeof(matrix));
    return array;
}

namespace {

py::array_t<double, py::array::c_style | py::array::forcecast> Rows(const py::handle& value,
                                                                    std::size_t& columns) {
    auto array = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(value);
    if (!array || array.ndim() != 2 ||
        (array.shape(1) != 3 && array.shape(1) != 6 && array.shape(1) != 8)) {
        throw py::value_error("vertices are an array of rows of 3 (x, y, z), 6 (and nx, ny, nz) "
                              "or 8 (and u, v) numbers");
    }
    columns = static_cast<std::size_t>(array.shape(1));
    return array;
}

App::MeshVertex VertexOf(const double* row, std::size_t columns) {
    App::MeshVertex vertex;
    vertex.x = row[0];
    vertex.y = row[1];
    vertex.z = row[2];
    if (columns >= 6) {
        vertex.nx = row[3];
        vertex.ny = row[4];
        vertex.nz = row[5];
    }
    if (columns == 8) {
        vertex.u = row[6];
        vertex.v = row[7];
    }
    return vertex;
}

// Fills blocks of `capacity` entries from `count` entries at `data`, copying block by block.
template <class T, class Make>
void FillBlocks(std::vector<std::vector<T>>& blocks, uint32_t capacity, std::size_t count,
                Make make) {
    blocks.clear();
    blocks.reserve((count + capacity - 1) / capacity);
    for (std::size_t start = 0; start < count; start += capacity) {
        const std::size_t end = std::min(count, start + capacity);
        std::vector<T> block;
        block.reserve(capacity);
        make(block, start, end);
        blocks.push_back(std::move(block));
    }
}

} // namespace

std::vector<App::MeshVertex> ToVertices(const py::handle& value) {
    std::size_t columns = 0;
    const auto rows = Rows(value, columns);
    std::vector<App::MeshVertex> vertices;
    vertices.reserve(static_cast<std::size_t>(rows.shape(0)));
    const double* data = rows.data();
    for (py::ssize_t i = 0; i < rows.shape(0); ++i) {
        vertices.push_back(VertexOf(data + static_cast<std::size_t>(i) * columns, columns));
    }
    return vertices;
}

App::MeshPart ToPart(const py::handle& vertexValue, const py::handle& triangleValue) {
    std::size_t columns = 0;
    const auto rows = Rows(vertexValue, columns);
    const auto triangles =
        py::array_t<uint32_t, py::array::c_style | py::array::forcecast>::ensure(triangleValue);
    if (!triangles || triangles.ndim() != 2 || triangles.shape(1) != 3) {
        throw py::value_error("triangles are an array of rows of 3 vertex indices");
    }
    App::MeshPart part;
    const double* vertexData = rows.data();
    const auto vertexCount = static_cast<std::size_t>(rows.shape(0));
    const uint32_t* triangleData = triangles.data();
    const auto triangleCount = static_cast<std::size_t>(triangles.shape(0));
    py::gil_scoped_release unlocked;
    FillBlocks(part.vertexBlocks, part.verticesPerBlock, vertexCount,
               [&](std::vector<App::MeshVertex>& block, std::size_t start, std::size_t end) {
                   if (columns == 8) {
                       block.resize(end - start);
                       std::memcpy(static_cast<void*>(block.data()), vertexData + start * 8,
                                   (end - start) * sizeof(App::MeshVertex));
                       return;
                   }
                   for (std::size_t i = start; i < end; ++i) {
                       block.push_back(VertexOf(vertexData + i * columns, columns));
                   }
               });
    FillBlocks(part.triangleBlocks, part.trianglesPerBlock, triangleCount,
               [&](std::vector<App::MeshTriangle>& block, std::size_t start, std::size_t end) {
                   block.resize(end - start);
                   std::memcpy(static_cast<void*>(block.data()), triangleData + start * 3,
                               (end - start) * sizeof(App::MeshTriangle));
               });
    return part;
}

namespace {

using Columns = py::array_t<double, py::array::forcecast>;

// `value` as rows of `width` numbers for `count` vertices: an array of that shape, or one that
// broadcasts to it (a single row for every vertex); None gives `fallback` for every vertex.
Columns Broadcast(const py::handle& value, std::size_t count, py::ssize_t width, const char* what) {
    if (value.is_none()) {
        return Columns();
    }
    const py::object shaped = py::module_::import("numpy").attr("broadcast_to")(
        value, py::make_tuple(static_cast<py::ssize_t>(count), width));
    Columns columns = Columns::ensure(shaped);
    if (!columns) {
        throw py::value_error(std::string(what) + " do not fit the vertices");
    }
    return columns;
}

} // namespace

App::MeshPart ToPart(const py::handle& positionValue, const py::handle& triangleValue,
                     const py::handle& normalValue, const py::handle& uvValue) {
    const auto positions = Columns::ensure(positionValue);
    if (!positions || positions.ndim() != 2 || positions.shape(1) != 3) {
        throw py::value_error("positions are an array of rows of 3 numbers (x, y, z)");
    }
    const auto count = static_cast<std::size_t>(positions.shape(0));
    const Columns normals = Broadcast(normalValue, count, 3, "the normals");
    const Columns uvs = Broadcast(uvValue, count, 2, "the texture coordinates");
    const auto triangles =
        py::array_t<uint32_t, py::array::c_style | py::array::forcecast>::ensure(triangleValue);
    if (!triangles || triangles.ndim() != 2 || triangles.shape(1) != 3) {
        throw py::value_error("triangles are an array of rows of 3 vertex indices");
    }
    const auto p = positions.unchecked<2>();
    App::MeshPart part;
    const uint32_t* triangleData = triangles.data();
    const auto triangleCount = static_cast<std::size_t>(triangles.shape(0));
    const bool hasNormals = static_cast<bool>(normals);
    const bool hasUvs = static_cast<bool>(uvs);
    const auto n = hasNormals ? normals.unchecked<2>() : positions.unchecked<2>();
    const auto t = hasUvs ? uvs.unchecked<2>() : positions.unchecked<2>();
    py::gil_scoped_release unlocked;
    FillBlocks(part.vertexBlocks, part.verticesPerBlock, count,
               [&](std::vector<App::MeshVertex>& block, std::size_t start, std::size_t end) {
                   block.resize(end - start);
                   for (std::size_t i = start; i < end; ++i) {
                       App::MeshVertex& v = block[i - start];
                       const auto r = static_cast<py::ssize_t>(i);
                       v.x = p(r, 0);
                       v.y = p(r, 1);
                       v.z = p(r, 2);
                       if (hasNormals) {
                           v.nx = n(r, 0);
                           v.ny = n(r, 1);
                           v.nz = n(r, 2);
                       }
                       if (hasUvs) {
                           v.u = t(r, 0);
                           v.v = t(r, 1);
                       }
                   }
               });
    FillBlocks(part.triangleBlocks, part.trianglesPerBlock, triangleCount,
               [&](std::vector<App::MeshTriangle>& block, std::size_t start, std::size_t end) {
                   block.resize(end - start);
                   std::memcpy(static_cast<void*>(block.data()), triangleData + start * 3,
                               (end - start) * sizeof(App::MeshTriangle));
               });
    return part;
}

App::SurfaceGeometry ToGeometry(const py::handle& parts, const std::string& name) {
    App::SurfaceGeometry geometry;
    geometry.name = name;
    for (const py::handle entry : py::reinterpret_borrow<py::iterable>(parts)) {
        const py::sequence fields = py::reinterpret_borrow<py::sequence>(entry);
        if (py::len(fields) == 2) {
            geometry.parts.push_back(ToPart(fields[0], fields[1]));
        } else if (py::len(fields) == 4) {
            geometry.parts.push_back(ToPart(fields[0], fields[1], fields[2], fields[3]));
        } else {
            throw py::value_error("a part is (vertices, triangles) or (positions, triangles, "
                                  "normals, uvs)");
        }
    }
    return geometry;
}

std::vector<uint32_t> ToPixels(const py::handle& value, int32_t& width, int32_t& height) {
    std::vector<uint32_t> pixels;
    if (py::isinstance<py::bytes>(value)) {
        const std::string bytes = value.cast<std::string>();
        if (width <= 0 || height <= 0 ||
            bytes.size() !=
                static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
            throw py::value_error("bytes of pixels are width x height x 4 bytes RGBA");
        }
        pixels.resize(bytes.size() / 4);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 4 * i;
            pixels[i] =
                (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        }
        return pixels;
    }
    const py::array array = py::reinterpret_borrow<py::array>(py::array::ensure(value));
    if (!array) {
        throw py::type_error("pixels are a NumPy array or bytes");
    }
    if (array.ndim() == 2) {
        const auto words =
            py::array_t<uint32_t, py::array::c_style | py::array::forcecast>::ensure(array);
        height = static_cast<int32_t>(words.shape(0));
        width = static_cast<int32_t>(words.shape(1));
        pixels.assign(words.data(), words.data() + words.size());
        return pixels;
    }
    if (array.ndim() == 3 && array.shape(2) == 4) {
        const auto rgba =
            py::array_t<uint8_t, py::array::c_style | py::array::forcecast>::ensure(array);
        height = static_cast<int32_t>(rgba.shape(0));
        width = static_cast<int32_t>(rgba.shape(1));
        pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        const uint8_t* p = rgba.data();
        for (std::size_t i = 0; i < pixels.size(); ++i, p += 4) {
            pixels[i] =
                (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        }
        return pixels;
    }
    throw py::value_error("pixels are (height, width) uint32 0xAARRGGBB or (height, width, 4) "
                          "uint8 RGBA");
}

void BindCameraState(py::module_& camera) {
    py::class_<App::CameraState>(camera, "State",
                                 "A camera: position, target, field of view (radians; 0 is an "
                                 "orthographic camera) and, when up_enabled, its up vector.")
        .def(
            py::init([](py::object position, py::object target, double fieldOfView, py::object up) {
                App::CameraState state;
                state.Position = ToPoint(position);
                state.Target = ToPoint(target);
                state.FieldOfView = fieldOfView;
                if (!up.is_none()) {
                    state.UpEnabled = true;
                    state.Up = ToPoint(up);
                }
                return state;
            }),
            py::arg("position") = py::make_tuple(0.0, 0.0, 0.0),
            py::arg("target") = py::make_tuple(100.0, 0.0, 0.0),
            py::arg("field_of_view") = App::DefaultFieldOfView(), py::arg("up") = py::none(),
            "State(position, target, field_of_view, up=None): up given sets up_enabled.")
        .def_property(
            "position", [](const App::CameraState& s) { return ToTuple(s.Position); },
            [](App::CameraState& s, py::object p) { s.Position = ToPoint(p); },
            "Where the camera stands, (x, y, z) in the scene frame.")
        .def_property(
            "target", [](const App::CameraState& s) { return ToTuple(s.Target); },
            [](App::CameraState& s, py::object p) { s.Target = ToPoint(p); },
            "The point it looks at.")
        .def_readwrite("field_of_view", &App::CameraState::FieldOfView,
                       "Radians; 0 is an orthographic camera.")
        .def_readwrite("up_enabled", &App::CameraState::UpEnabled,
                       "Whether the up vector is given to the host.")
        .def_property(
            "up", [](const App::CameraState& s) { return ToTuple(s.Up); },
            [](App::CameraState& s, py::object p) { s.Up = ToPoint(p); }, "The up vector.")
        .def("__eq__", [](const App::CameraState& a, const App::CameraState& b) { return a == b; })
        .def("__repr__", [](const App::CameraState& s) {
            return "tavro.camera.State(position=" +
                   py::repr(ToTuple(s.Position)).cast<std::string>() +
                   ", target=" + py::repr(ToTuple(s.Target)).cast<std::string>() +
                   ", field_of_view=" + std::to_string(s.FieldOfView) + ")";
        });
}

App::CameraState ToCameraState(const py::handle& value) {
    return value.cast<App::CameraState>();
}

} // namespace TAVRO::Python
