#pragma once

// The value records of the story subsystem: the camera record shared by the camera service, camera
// path points and sampling; the key of a camera path; the entry of a captions object; and the data
// item that every story object's extension (and the project) keeps.

#include <TAVRO/APP/Point3.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace TAVRO::APP::System {

// Four bytes that the library stores, copies and saves without interpreting them.
using OpaqueWord = std::array<uint8_t, 4>;

// The default field of view of a camera: a right angle, pi/2 radians, computed once as
// acos(-1) * 0.5.
inline double DefaultFieldOfView() {
    static const double kValue = std::acos(-1.0) * 0.5;
    return kValue;
}

// A camera: where it stands, what it looks at, its vertical field of view and, when UpEnabled is
// set, its up direction. Copied as a whole.
struct CameraState {
    Point3 Position{0.0, 0.0, 0.0};
    Point3 Target{100.0, 0.0, 0.0};
    double FieldOfView = DefaultFieldOfView(); // radians; 0 means an orthographic camera
    bool UpEnabled = false;
    Point3 Up{0.0, 0.0, 1.0};
};

// One camera state at a time: the data of a camera path point, and one key of a camera path
// sample. The id and name are those of the point the key came from.
struct CameraKey {
    GUID id = TAVRO::Platform::kNullGuid;
    std::string name;
    double time = 0.0;
    CameraState camera;
};

// The keys of a camera path sample, in the order they were collected (not sorted by time). The
// host's InterpolateCameraKeys reads such a list.
using CameraKeyList = std::vector<CameraKey>;

// One entry of a captions object. The library stores, copies and saves the fields without
// interpreting them; Scratch is copied with the entry but never saved (a loaded entry has 0).
struct CaptionEntry {
    Point3 Origin{0.0, 0.0, 0.0};
    Point3 AxisX{1.0, 0.0, 0.0};
    Point3 AxisZ{0.0, 0.0, 1.0};
    std::string Text;
    double Number1 = 12.0;
    double Number2 = 1.0;
    int32_t Scratch = 0;
    OpaqueWord RawWord{0, 0, 0, 0};
    double Number3 = 0.0;
    int32_t Mode = 4;
    bool Flag = false;
};

// One data item: attached by a caller to a story object's extension under a GUID of its choosing,
// or kept by the project. The content is raw bytes in `blocks` plus nested `children`; `version`
// is the format version chosen by the item's writer. Copying an item copies everything deeply.
// The project treats items whose `text2` is "FileCatchedAppData" as file-cached.
struct ExtensionItem {
    GUID id = TAVRO::Platform::kNullGuid;
    std::string text1;
    std::string text2;
    int32_t version = 0;
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<ExtensionItem> children;
};

namespace Detail {
inline bool SamePoint(const Point3& a, const Point3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
} // namespace Detail

// Field-by-field equality (doubles compared exactly).
inline bool operator==(const CameraState& a, const CameraState& b) {
    return Detail::SamePoint(a.Position, b.Position) && Detail::SamePoint(a.Target, b.Target) &&
           a.FieldOfView == b.FieldOfView && a.UpEnabled == b.UpEnabled &&
           Detail::SamePoint(a.Up, b.Up);
}
inline bool operator!=(const CameraState& a, const CameraState& b) {
    return !(a == b);
}

inline bool operator==(const CameraKey& a, const CameraKey& b) {
    return a.id == b.id && a.name == b.name && a.time == b.time && a.camera == b.camera;
}
inline bool operator!=(const CameraKey& a, const CameraKey& b) {
    return !(a == b);
}

// Compares every field, Scratch included.
inline bool operator==(const CaptionEntry& a, const CaptionEntry& b) {
    return Detail::SamePoint(a.Origin, b.Origin) && Detail::SamePoint(a.AxisX, b.AxisX) &&
           Detail::SamePoint(a.AxisZ, b.AxisZ) && a.Text == b.Text && a.Number1 == b.Number1 &&
           a.Number2 == b.Number2 && a.Scratch == b.Scratch && a.RawWord == b.RawWord &&
           a.Number3 == b.Number3 && a.Mode == b.Mode && a.Flag == b.Flag;
}
inline bool operator!=(const CaptionEntry& a, const CaptionEntry& b) {
    return !(a == b);
}

inline bool operator==(const ExtensionItem& a, const ExtensionItem& b) {
    return a.id == b.id && a.text1 == b.text1 && a.text2 == b.text2 && a.version == b.version &&
           a.blocks == b.blocks && a.children == b.children;
}
inline bool operator!=(const ExtensionItem& a, const ExtensionItem& b) {
    return !(a == b);
}

} // namespace TAVRO::APP::System
