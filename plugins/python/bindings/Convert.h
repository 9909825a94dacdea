#pragma once

// Conversions between the service records and the Python forms of the `tavro` module: GUIDs as
// uuid.UUID, points as tuples (any sequence of three numbers in), 4x4 transforms as NumPy arrays,
// vertices as NumPy arrays of 3, 6 or 8 columns, pixels as NumPy arrays or bytes, camera states
// as tavro.camera.State.

#include "bridge/BridgeContext.h"

#include <TAVRO/APP/DrawRecords3D.h>
#include <TAVRO/APP/Point3.h>
#include <TAVRO/APP/StoryRecords.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace TAVRO::Python {

// A refusal of the service: raised in Python as tavro.Error with the text.
class ServiceFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A service the table does not hold: tavro.ServiceMissing.
class ServiceMissing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raises tavro.Error("<what> failed") unless `done`.
void Require(bool done, const std::string& what);

// The service pointer, or tavro.ServiceMissing naming the interface; tavro.Error on any thread
// but the host's (OGRE and the bus serve that one only).
template <class Service> Service* Need(Service* service, const char* name) {
    if (!OnHostThread()) {
        throw ServiceFailure(std::string("the ") + name +
                             " serves the host's thread only, not a thread a plug-in started");
    }
    if (service == nullptr) {
        throw ServiceMissing(std::string("this library provides no ") + name);
    }
    return service;
}

pybind11::object ToUuid(const GUID& id);
// A uuid.UUID or its text form; None is the null GUID (ask for a new id).
GUID ToGuid(const pybind11::handle& value);

pybind11::tuple ToTuple(const APP::System::Point3& point);
APP::System::Point3 ToPoint(const pybind11::handle& value);

// A 4x4 array (or 16 numbers) in row order.
std::array<double, 16> ToMatrix(const pybind11::handle& value);
pybind11::array_t<double> ToArray(const std::array<double, 16>& matrix);

// Vertices: an array of n rows of 3 (position), 6 (position, normal) or 8 (position, normal,
// texture coordinate) numbers. Triangles: n rows of 3 indices.
std::vector<APP::System::MeshVertex> ToVertices(const pybind11::handle& value);
APP::System::MeshPart ToPart(const pybind11::handle& vertices, const pybind11::handle& triangles);
// The part from separate columns: positions (n, 3); normals (n, 3) and texture coordinates
// (n, 2), each also a single row for every vertex (NumPy broadcasting) or None for the default.
APP::System::MeshPart ToPart(const pybind11::handle& positions, const pybind11::handle& triangles,
                             const pybind11::handle& normals, const pybind11::handle& uvs);
// A list of parts: (vertices, triangles) or (positions, triangles, normals, uvs).
APP::System::SurfaceGeometry ToGeometry(const pybind11::handle& parts, const std::string& name);

// Pixels 0xAARRGGBB: a 2D array (height, width) of uint32, a 3D array (height, width, 4) of
// uint8 RGBA, or bytes of RGBA with the width and height given.
std::vector<uint32_t> ToPixels(const pybind11::handle& value, int32_t& width, int32_t& height);

// Camera states.
void BindCameraState(pybind11::module_& camera);
APP::System::CameraState ToCameraState(const pybind11::handle& value);

} // namespace TAVRO::Python
