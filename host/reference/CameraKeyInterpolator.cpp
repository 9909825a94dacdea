#include "host/reference/CameraKeyInterpolator.h"

#include <OgreSimpleSpline.h>
#include <OgreVector.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace TAVRO::Host {
namespace {

using APP::System::CameraKey;
using APP::System::CameraState;
using APP::System::Point3;

std::vector<const CameraKey*> KeysInTimeOrder(const APP::System::CameraKeyList& keys) {
    std::vector<const CameraKey*> ordered;
    ordered.reserve(keys.size());
    for (const CameraKey& key : keys) {
        // A NaN would break the ordering the search below relies on.
        if (std::isfinite(key.time)) {
            ordered.push_back(&key);
        }
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const CameraKey* a, const CameraKey* b) { return a->time < b->time; });
    return ordered;
}

// Points enter the single-precision spline relative to `origin`, so that large world coordinates
// keep their precision near the segment being interpolated.
Ogre::Vector3 Relative(const Point3& p, const Point3& origin) {
    return Ogre::Vector3(static_cast<float>(p.x - origin.x), static_cast<float>(p.y - origin.y),
                         static_cast<float>(p.z - origin.z));
}

Point3 Absolute(const Ogre::Vector3& v, const Point3& origin) {
    return Point3{origin.x + v.x, origin.y + v.y, origin.z + v.z};
}

Point3 SplinePoint(const std::vector<const CameraKey*>& ordered, Point3 CameraState::*member,
                   unsigned segment, double fraction) {
    const Point3& origin = ordered[segment]->camera.*member;
    Ogre::SimpleSpline spline;
    spline.setAutoCalculate(false);
    for (const CameraKey* key : ordered) {
        spline.addPoint(Relative(key->camera.*member, origin));
    }
    spline.recalcTangents();
    return Absolute(spline.interpolate(segment, static_cast<float>(fraction)), origin);
}

double Lerp(double a, double b, double f) {
    return a + (b - a) * f;
}

void BlendUp(const CameraState& a, const CameraState& b, double f, CameraState& out) {
    out.UpEnabled = a.UpEnabled && b.UpEnabled;
    Point3 up{Lerp(a.Up.x, b.Up.x, f), Lerp(a.Up.y, b.Up.y, f), Lerp(a.Up.z, b.Up.z, f)};
    const double length = std::sqrt(up.x * up.x + up.y * up.y + up.z * up.z);
    if (length > 0.0 && std::isfinite(length)) {
        out.Up = Point3{up.x / length, up.y / length, up.z / length};
    } else {
        // Opposite up directions cancel half-way; the earlier key's stands in.
        out.Up = a.Up;
    }
}

} // namespace

bool InterpolateCameraKeys(const APP::System::CameraKeyList& keys, double time, CameraState& out) {
    const std::vector<const CameraKey*> ordered = KeysInTimeOrder(keys);
    if (ordered.empty()) {
        return false;
    }
    // Clamped at both ends; a time that is not a number counts as before the first key.
    if (!(time > ordered.front()->time)) {
        out = ordered.front()->camera;
        return true;
    }
    if (time >= ordered.back()->time) {
        out = ordered.back()->camera;
        return true;
    }
    // The segment [i, i + 1] with key i the last at or before `time`: its end lies strictly later
    // than `time`, so the segment has a length.
    const auto after =
        std::upper_bound(ordered.begin(), ordered.end(), time,
                         [](double t, const CameraKey* key) { return t < key->time; });
    const unsigned segment = static_cast<unsigned>((after - ordered.begin()) - 1);
    const CameraState& a = ordered[segment]->camera;
    const CameraState& b = ordered[segment + 1]->camera;
    const double fraction =
        (time - ordered[segment]->time) / (ordered[segment + 1]->time - ordered[segment]->time);
    if (fraction <= 0.0) {
        out = a;
        return true;
    }

    CameraState result;
    result.Position = SplinePoint(ordered, &CameraState::Position, segment, fraction);
    result.Target = SplinePoint(ordered, &CameraState::Target, segment, fraction);
    result.FieldOfView = Lerp(a.FieldOfView, b.FieldOfView, fraction);
    BlendUp(a, b, fraction, result);
    out = result;
    return true;
}

} // namespace TAVRO::Host
