#include "host/reference/CameraKeyInterpolator.h"

#include <OgreSimpleSpline.h>
#include <OgreVector.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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

// The time order of a key list. A sample hands the same list, unchanged, on every
// frame until it is built again, so the order is made once per list: it is kept while the list
// has the same address, buffer and length, and the times of the keys a result reads are still
// the ones it was made from.
struct TimeOrder {
    const APP::System::CameraKeyList* list = nullptr;
    const CameraKey* data = nullptr;
    std::size_t size = 0;
    std::vector<const CameraKey*> keys;
    std::vector<double> times; // keys[i]->time when the order was made
    // The segment found last: a flythrough's next time lies in it or the next one.
    std::size_t lastSegment = 0;

    bool Holds(const APP::System::CameraKeyList& other) const {
        return list == &other && data == other.data() && size == other.size();
    }
    bool TimeKept(std::size_t i) const {
        // Bitwise, so that a NaN written over a key shows.
        const double now = keys[i]->time;
        return std::memcmp(&now, &times[i], sizeof now) == 0;
    }
};

// The orders of the lists sampled last, the latest first: a few samples played side by side keep
// theirs.
constexpr std::size_t kKeptOrders = 4;

TimeOrder& OrderOf(const APP::System::CameraKeyList& list, bool remake) {
    thread_local std::vector<TimeOrder> orders;
    auto found = std::find_if(orders.begin(), orders.end(),
                              [&list](const TimeOrder& order) { return order.Holds(list); });
    if (found == orders.end()) {
        if (orders.size() < kKeptOrders) {
            orders.emplace_back();
        }
        found = orders.end() - 1;
        remake = true;
    }
    std::rotate(orders.begin(), found, found + 1);
    TimeOrder& order = orders.front();
    if (remake || order.keys.empty() || !order.TimeKept(0) ||
        !order.TimeKept(order.keys.size() - 1)) {
        order = TimeOrder();
        order.keys = KeysInTimeOrder(list);
        order.times.reserve(order.keys.size());
        for (const CameraKey* key : order.keys) {
            order.times.push_back(key->time);
        }
        order.list = &list;
        order.data = list.data();
        order.size = list.size();
    }
    return order;
}

// The segment [i, i + 1] of `order` with key i the last at or before `time`, for a time strictly
// inside the key range; near the last one found first.
std::size_t SegmentAt(TimeOrder& order, double time) {
    const std::vector<double>& times = order.times;
    std::size_t s = order.lastSegment;
    if (s + 1 < times.size() && times[s] <= time && time < times[s + 1]) {
        return s;
    }
    if (s + 2 < times.size() && times[s + 1] <= time && time < times[s + 2]) {
        order.lastSegment = s + 1;
        return s + 1;
    }
    const auto after = std::upper_bound(times.begin(), times.end(), time);
    order.lastSegment = static_cast<std::size_t>((after - times.begin()) - 1);
    return order.lastSegment;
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

// The point at `fraction` of segment `segment` of the Catmull-Rom spline through every key, made
// from the few keys the segment's two tangents depend on: OGRE's SimpleSpline gives an inner key
// the tangent between its neighbours, an end key the one towards its neighbour, and, when the
// first and the last point are equal (a closed path), both ends the tangent between the second
// and the last but one. The small spline repeats exactly those tangents, so the result is the
// one of the whole spline.
Point3 SplinePoint(const std::vector<const CameraKey*>& ordered, Point3 CameraState::*member,
                   std::size_t segment, double fraction) {
    const Point3& origin = ordered[segment]->camera.*member;
    auto at = [&](std::size_t i) { return Relative(ordered[i]->camera.*member, origin); };
    const std::size_t n = ordered.size();
    Ogre::SimpleSpline spline;
    spline.setAutoCalculate(false);
    unsigned from = 0;
    if (n <= 5) {
        for (std::size_t i = 0; i < n; ++i) {
            spline.addPoint(at(i));
        }
        from = static_cast<unsigned>(segment);
    } else {
        const bool closed = at(0) == at(n - 1);
        // A last point unequal to the first, so that the small spline is open.
        auto unequalTo = [](const Ogre::Vector3& v) {
            return Ogre::Vector3(v.x == 1.0f ? 2.0f : 1.0f, v.y, v.z);
        };
        std::vector<Ogre::Vector3> points;
        if (segment == 0) {
            points = closed ? std::vector<Ogre::Vector3>{at(0), at(1), at(2), at(n - 2), at(0)}
                            : std::vector<Ogre::Vector3>{at(0), at(1), at(2), unequalTo(at(0))};
            from = 0;
        } else if (segment + 2 == n) {
            points = closed
                         ? std::vector<Ogre::Vector3>{at(0), at(1), at(n - 3), at(n - 2), at(n - 1)}
                         : std::vector<Ogre::Vector3>{unequalTo(at(n - 1)), at(n - 3), at(n - 2),
                                                      at(n - 1)};
            from = static_cast<unsigned>(points.size() - 2);
        } else {
            points = {at(segment - 1), at(segment), at(segment + 1), at(segment + 2)};
            from = 1;
        }
        for (const Ogre::Vector3& p : points) {
            spline.addPoint(p);
        }
    }
    spline.recalcTangents();
    return Absolute(spline.interpolate(from, static_cast<float>(fraction)), origin);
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

// The segment holding `time` when it lies strictly inside the key range. False when a key the
// result reads no longer has the time the order was made from.
bool Locate(TimeOrder& order, double time, std::size_t& segment) {
    if (order.keys.empty() || !(time > order.times.front()) || !(time < order.times.back())) {
        return true;
    }
    segment = SegmentAt(order, time);
    const std::size_t low = segment > 0 ? segment - 1 : 0;
    const std::size_t high = std::min(segment + 2, order.keys.size() - 1);
    for (std::size_t i = low; i <= high; ++i) {
        if (!order.TimeKept(i)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool InterpolateCameraKeys(const APP::System::CameraKeyList& keys, double time, CameraState& out) {
    TimeOrder* order = &OrderOf(keys, false);
    std::size_t segment = 0;
    if (!Locate(*order, time, segment)) {
        order = &OrderOf(keys, true);
        Locate(*order, time, segment);
    }
    const std::vector<const CameraKey*>& ordered = order->keys;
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
    // Key `segment` is the last at or before `time`: the segment's end lies strictly later than
    // `time`, so the segment has a length.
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
