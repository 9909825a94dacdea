// The host's camera interpolation against the plain form it must equal bit for bit: the keys
// sorted anew for every sample and one OGRE spline through all of them. Open and closed paths,
// keys of equal and of non-finite time, every segment (the two at the ends among them), samples
// in order and at random, and a list changed in place between samples.

#include "host/reference/CameraKeyInterpolator.h"

#include <OgreSimpleSpline.h>
#include <OgreVector.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::System::CameraKey;
using TAVRO::APP::System::CameraKeyList;
using TAVRO::APP::System::CameraState;
using TAVRO::APP::System::Point3;

Point3 PlainSplinePoint(const std::vector<const CameraKey*>& ordered, Point3 CameraState::*member,
                        unsigned segment, double fraction) {
    const Point3& origin = ordered[segment]->camera.*member;
    Ogre::SimpleSpline spline;
    spline.setAutoCalculate(false);
    for (const CameraKey* key : ordered) {
        const Point3& p = key->camera.*member;
        spline.addPoint(Ogre::Vector3(static_cast<float>(p.x - origin.x),
                                      static_cast<float>(p.y - origin.y),
                                      static_cast<float>(p.z - origin.z)));
    }
    spline.recalcTangents();
    const Ogre::Vector3 v = spline.interpolate(segment, static_cast<float>(fraction));
    return Point3{origin.x + v.x, origin.y + v.y, origin.z + v.z};
}

double Lerp(double a, double b, double f) {
    return a + (b - a) * f;
}

// The interpolation as it reads, without any saving of work between samples.
bool PlainInterpolation(const CameraKeyList& keys, double time, CameraState& out) {
    std::vector<const CameraKey*> ordered;
    for (const CameraKey& key : keys) {
        if (std::isfinite(key.time)) {
            ordered.push_back(&key);
        }
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const CameraKey* a, const CameraKey* b) { return a->time < b->time; });
    if (ordered.empty()) {
        return false;
    }
    if (!(time > ordered.front()->time)) {
        out = ordered.front()->camera;
        return true;
    }
    if (time >= ordered.back()->time) {
        out = ordered.back()->camera;
        return true;
    }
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
    result.Position = PlainSplinePoint(ordered, &CameraState::Position, segment, fraction);
    result.Target = PlainSplinePoint(ordered, &CameraState::Target, segment, fraction);
    result.FieldOfView = Lerp(a.FieldOfView, b.FieldOfView, fraction);
    result.UpEnabled = a.UpEnabled && b.UpEnabled;
    Point3 up{Lerp(a.Up.x, b.Up.x, fraction), Lerp(a.Up.y, b.Up.y, fraction),
              Lerp(a.Up.z, b.Up.z, fraction)};
    const double length = std::sqrt(up.x * up.x + up.y * up.y + up.z * up.z);
    result.Up = length > 0.0 && std::isfinite(length)
                    ? Point3{up.x / length, up.y / length, up.z / length}
                    : a.Up;
    out = result;
    return true;
}

bool SameBits(const CameraState& a, const CameraState& b) {
    auto same = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    auto samePoint = [&](const Point3& p, const Point3& q) {
        return same(p.x, q.x) && same(p.y, q.y) && same(p.z, q.z);
    };
    return samePoint(a.Position, b.Position) && samePoint(a.Target, b.Target) &&
           samePoint(a.Up, b.Up) && same(a.FieldOfView, b.FieldOfView) &&
           a.UpEnabled == b.UpEnabled;
}

// `count` keys at random positions near a large world offset, times mostly increasing with some
// shuffled, repeated or not finite; `closed` makes the first and the last in time order meet.
CameraKeyList RandomKeys(std::mt19937& rng, std::size_t count, bool closed) {
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
    CameraKeyList keys(count);
    for (std::size_t i = 0; i < count; ++i) {
        CameraKey& key = keys[i];
        key.time = static_cast<double>(i) * 0.5 + (i % 7 == 3 ? 0.0 : 0.25);
        key.camera.Position = {4.0e5 + coordinate(rng), 6.0e6 + coordinate(rng), coordinate(rng)};
        key.camera.Target = {coordinate(rng), coordinate(rng), coordinate(rng)};
        key.camera.FieldOfView = 0.5 + std::abs(coordinate(rng)) / 100.0;
        key.camera.UpEnabled = i % 3 != 0;
        key.camera.Up = {0, 0, 1};
    }
    if (count >= 4) {
        keys[count / 2].time = keys[count / 2 - 1].time; // an equal time
        std::swap(keys[1], keys[count - 2]);             // out of order
    }
    if (count >= 6) {
        keys[count / 3].time = std::numeric_limits<double>::quiet_NaN();
    }
    if (closed && count >= 2) {
        // The earliest and the latest finite keys share position and target.
        auto first = std::min_element(keys.begin(), keys.end(), [](auto& a, auto& b) {
            return std::isfinite(a.time) && (!std::isfinite(b.time) || a.time < b.time);
        });
        auto last = std::max_element(keys.begin(), keys.end(), [](auto& a, auto& b) {
            return !std::isfinite(a.time) || (std::isfinite(b.time) && a.time < b.time);
        });
        last->camera.Position = first->camera.Position;
        last->camera.Target = first->camera.Target;
    }
    return keys;
}

void ExpectSameAsPlain(const CameraKeyList& keys, double t) {
    CameraState ours;
    CameraState plain;
    const bool a = Host::InterpolateCameraKeys(keys, t, ours);
    const bool b = PlainInterpolation(keys, t, plain);
    ASSERT_EQ(a, b) << "t = " << t;
    EXPECT_TRUE(SameBits(ours, plain)) << keys.size() << " keys, t = " << t;
}

TEST(CameraInterpolationReference, EverySegmentOfOpenAndClosedPathsMatchesTheWholeSpline) {
    std::mt19937 rng(2027);
    for (std::size_t count : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 40u}) {
        for (bool closed : {false, true}) {
            SCOPED_TRACE(std::to_string(count) + (closed ? " keys, closed" : " keys, open"));
            const CameraKeyList keys = RandomKeys(rng, count, closed);
            const double end = static_cast<double>(count) * 0.5 + 1.0;
            for (double t = -0.5; t <= end && !HasFatalFailure(); t += 0.0625) {
                ExpectSameAsPlain(keys, t); // in order, as a flythrough samples
            }
            std::uniform_real_distribution<double> anywhere(-1.0, end);
            for (int i = 0; i < 200 && !HasFatalFailure(); ++i) {
                ExpectSameAsPlain(keys, anywhere(rng));
            }
        }
    }
}

// A list is taken as unchanged while its address, buffer and length stay; the times of the keys
// a sample reads are checked all the same.
TEST(CameraInterpolationReference, ChangedTimesOfTheKeysASampleReadsAreSeen) {
    std::mt19937 rng(7);
    CameraKeyList keys = RandomKeys(rng, 30, false);
    ExpectSameAsPlain(keys, 6.1);
    keys[12].time = 6.05; // one of the keys around 6.1
    ExpectSameAsPlain(keys, 6.1);
    for (CameraKey& key : keys) { // the first and the last change too
        key.time = -key.time;
    }
    for (double t : {-6.1, -0.2, -14.0}) {
        ExpectSameAsPlain(keys, t);
    }
}

TEST(CameraInterpolationReference, AListBuiltAgainIsSampledAsItNowIs) {
    std::mt19937 rng(9);
    CameraKeyList keys = RandomKeys(rng, 30, false);
    ExpectSameAsPlain(keys, 6.1);
    // As a sample builds again: the same list, its new keys in a buffer made while the old one
    // is still held.
    {
        CameraKeyList rebuilt = keys;
        rebuilt[20].time = 2.0;
        rebuilt[3].time = 40.0;
        keys.swap(rebuilt);
    }
    for (double t : {6.1, 2.1, 30.0, 13.0}) {
        ExpectSameAsPlain(keys, t);
    }
}

TEST(CameraInterpolationReference, AlternatingBetweenTwoListsKeepsEachItsOwnOrder) {
    std::mt19937 rng(11);
    const CameraKeyList a = RandomKeys(rng, 20, false);
    const CameraKeyList b = RandomKeys(rng, 25, true);
    for (double t = 0.0; t < 12.0 && !HasFatalFailure(); t += 0.37) {
        ExpectSameAsPlain(a, t);
        ExpectSameAsPlain(b, t);
    }
}

} // namespace
} // namespace TAVRO::Test
