#include "draw/SinglePrecisionPlacement.h"

#include <OgreAxisAlignedBox.h>
#include <OgreMovableObject.h>
#include <OgreNode.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace TAVRO::APP::System {
namespace {

constexpr double kLimit = std::numeric_limits<float>::max();
// A box carried into the scene keeps room for the sums OGRE forms from its corners (centre and
// half size) and for the boxes of the parents that merge it.
constexpr double kSceneBoxLimit = kLimit / 2;

bool Within(double value, double limit) {
    return std::isfinite(value) && std::fabs(value) <= limit;
}

// A node's place in the scene's frame, composed as OGRE composes it, in double precision.
struct Placement {
    double q[4] = {1, 0, 0, 0}; // w, x, y, z
    double scale[3] = {1, 1, 1};
    double position[3] = {0, 0, 0};

    // The rotation of `q` applied to `v` (OGRE's formula for its unit quaternions).
    void Rotate(const double v[3], double out[3]) const {
        const double w = q[0], x = q[1], y = q[2], z = q[3];
        const double uv[3] = {y * v[2] - z * v[1], z * v[0] - x * v[2], x * v[1] - y * v[0]};
        const double uuv[3] = {y * uv[2] - z * uv[1], z * uv[0] - x * uv[2], x * uv[1] - y * uv[0]};
        for (int i = 0; i < 3; ++i) {
            out[i] = v[i] + 2.0 * (w * uv[i] + uuv[i]);
        }
    }

    bool Representable() const {
        for (int i = 0; i < 4; ++i) {
            if (!std::isfinite(q[i])) {
                return false;
            }
        }
        for (int i = 0; i < 3; ++i) {
            if (!Within(scale[i], kLimit) || !Within(position[i], kLimit)) {
                return false;
            }
        }
        return true;
    }
};

// The placement of `node` with the own values `local` below a parent placed at `parent`.
Placement Compose(const Placement& parent, const Ogre::Node& node, const LocalPlacement& local) {
    const Ogre::Quaternion& o = local.orientation;
    const Ogre::Vector3& s = local.scale;
    const Ogre::Vector3& p = local.position;
    Placement out;
    // OGRE normalises every orientation it is given (see LocalPlacement).
    const double length =
        std::sqrt(double(o.w) * o.w + double(o.x) * o.x + double(o.y) * o.y + double(o.z) * o.z);
    const double own[4] = {o.w / length, o.x / length, o.y / length, o.z / length};
    if (node.getInheritOrientation()) {
        const double* a = parent.q;
        const double* b = own;
        out.q[0] = a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3];
        out.q[1] = a[0] * b[1] + a[1] * b[0] + a[2] * b[3] - a[3] * b[2];
        out.q[2] = a[0] * b[2] + a[2] * b[0] + a[3] * b[1] - a[1] * b[3];
        out.q[3] = a[0] * b[3] + a[3] * b[0] + a[1] * b[2] - a[2] * b[1];
    } else {
        for (int i = 0; i < 4; ++i) {
            out.q[i] = own[i];
        }
    }
    const double localScale[3] = {s.x, s.y, s.z};
    const double scaled[3] = {parent.scale[0] * p.x, parent.scale[1] * p.y, parent.scale[2] * p.z};
    double turned[3];
    parent.Rotate(scaled, turned);
    for (int i = 0; i < 3; ++i) {
        out.scale[i] = node.getInheritScale() ? parent.scale[i] * localScale[i] : localScale[i];
        out.position[i] = turned[i] + parent.position[i];
    }
    return out;
}

// The derived placement of `node` given the own values `local`, composed with its parent's
// derived state. Every node the service touched was checked when it was, so the parent's derived
// state (which OGRE brings up to date without computing any box) holds finite single-precision
// numbers.
Placement Derived(const Ogre::Node& node, const LocalPlacement& local) {
    Placement parent;
    if (const Ogre::Node* up = node.getParent()) {
        const Ogre::Quaternion& q = up->_getDerivedOrientation();
        const Ogre::Vector3& s = up->_getDerivedScale();
        const Ogre::Vector3& p = up->_getDerivedPosition();
        parent.q[0] = q.w;
        parent.q[1] = q.x;
        parent.q[2] = q.y;
        parent.q[3] = q.z;
        for (int i = 0; i < 3; ++i) {
            parent.scale[i] = s[i];
            parent.position[i] = p[i];
        }
    }
    return Compose(parent, node, local);
}

// The object's own box carried into the scene by `placement`, as OGRE's affine box transform
// does: centre moved, half size through the absolute values of rotation times scale.
bool SceneBoxRepresentable(const Ogre::AxisAlignedBox& box, const Placement& placement) {
    if (!box.isFinite()) {
        return true;
    }
    const Ogre::Vector3& low = box.getMinimum();
    const Ogre::Vector3& high = box.getMaximum();
    const double centre[3] = {(double(low.x) + high.x) / 2, (double(low.y) + high.y) / 2,
                              (double(low.z) + high.z) / 2};
    const double half[3] = {(double(high.x) - low.x) / 2, (double(high.y) - low.y) / 2,
                            (double(high.z) - low.z) / 2};
    double sceneHalf[3] = {0, 0, 0};
    for (int axis = 0; axis < 3; ++axis) {
        double unit[3] = {0, 0, 0};
        unit[axis] = placement.scale[axis];
        double column[3];
        placement.Rotate(unit, column);
        for (int i = 0; i < 3; ++i) {
            if (!Within(column[i], kLimit)) {
                return false;
            }
            sceneHalf[i] += std::fabs(column[i]) * half[axis];
        }
    }
    const double scaled[3] = {placement.scale[0] * centre[0], placement.scale[1] * centre[1],
                              placement.scale[2] * centre[2]};
    double sceneCentre[3];
    placement.Rotate(scaled, sceneCentre);
    for (int i = 0; i < 3; ++i) {
        sceneCentre[i] += placement.position[i];
        if (!Within(std::fabs(sceneCentre[i]) + sceneHalf[i], kSceneBoxLimit)) {
            return false;
        }
    }
    return true;
}

bool SubtreeRepresentable(const Ogre::Node& node, const Placement& placement) {
    if (!placement.Representable()) {
        return false;
    }
    if (const auto* sceneNode = dynamic_cast<const Ogre::SceneNode*>(&node)) {
        for (const Ogre::MovableObject* object : sceneNode->getAttachedObjects()) {
            if (object != nullptr &&
                (!BoxRepresentable(object->getBoundingBox()) ||
                 !SceneBoxRepresentable(object->getBoundingBox(), placement))) {
                return false;
            }
        }
    }
    for (const Ogre::Node* child : node.getChildren()) {
        if (!SubtreeRepresentable(*child, Compose(placement, *child, LocalPlacement::Of(*child)))) {
            return false;
        }
    }
    return true;
}

// A cheap first test: bounds on the largest derived coordinate and scale (a rotation lengthens
// no vector by more than sqrt(3) in its largest coordinate). When the bounds stay far inside
// single precision, so does everything they bound; otherwise the exact test decides.
struct Bounds {
    double position = 0; // largest absolute derived coordinate
    double scale = 1;    // largest absolute derived scale
};

constexpr double kSqrt3 = 1.7320508075688772;
constexpr double kComfortable = kLimit / 16;

// At least the largest absolute coordinate (their sum, which keeps a not-a-number).
double Largest(const Ogre::Vector3& v) {
    return double(std::fabs(v.x)) + std::fabs(v.y) + std::fabs(v.z);
}

bool FiniteValues(const LocalPlacement& local) {
    const Ogre::Vector3& p = local.position;
    const Ogre::Vector3& s = local.scale;
    const Ogre::Quaternion& q = local.orientation;
    // An orientation of length 0 has no direction to normalise to.
    return std::isfinite(p.x + p.y + p.z) && std::isfinite(s.x + s.y + s.z) &&
           std::isfinite(q.w + q.x + q.y + q.z) &&
           double(q.w) * q.w + double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z > 0;
}

bool ComfortablyRepresentable(const Ogre::SceneNode& node, const LocalPlacement& local,
                              const Bounds& parent) {
    if (!FiniteValues(local)) {
        return false;
    }
    const Bounds own{parent.position + kSqrt3 * parent.scale * Largest(local.position),
                     (node.getInheritScale() ? parent.scale : 1.0) * Largest(local.scale)};
    if (!(own.position <= kComfortable) || !(own.scale <= kComfortable)) {
        return false;
    }
    for (const Ogre::MovableObject* object : node.getAttachedObjects()) {
        if (object == nullptr) {
            continue;
        }
        const Ogre::AxisAlignedBox& box = object->getBoundingBox();
        if (!box.isFinite()) {
            continue;
        }
        const double corner = Largest(box.getMinimum()) + Largest(box.getMaximum());
        // Centre and half size are each at most the corners' largest coordinate.
        if (!(own.position + (kSqrt3 + 3.0) * own.scale * corner <= kComfortable)) {
            return false;
        }
    }
    for (const Ogre::Node* child : node.getChildren()) {
        if (!ComfortablyRepresentable(static_cast<const Ogre::SceneNode&>(*child),
                                      LocalPlacement::Of(*child), own)) {
            return false;
        }
    }
    return true;
}

} // namespace

LocalPlacement LocalPlacement::Of(const Ogre::Node& node) {
    return LocalPlacement{node.getPosition(), node.getScale(), node.getOrientation()};
}

bool BoxRepresentable(const Ogre::AxisAlignedBox& box) {
    if (!box.isFinite()) {
        return true;
    }
    const Ogre::Vector3& low = box.getMinimum();
    const Ogre::Vector3& high = box.getMaximum();
    for (int i = 0; i < 3; ++i) {
        if (!Within(std::fabs(double(low[i])) + std::fabs(double(high[i])), kLimit)) {
            return false;
        }
    }
    return true;
}

bool PlacementRepresentable(const Ogre::SceneNode& node) {
    return PlacementRepresentable(node, LocalPlacement::Of(node));
}

bool PlacementRepresentable(const Ogre::SceneNode& node, const LocalPlacement& local) {
    Bounds parent;
    if (const Ogre::Node* up = node.getParent()) {
        parent.position = Largest(up->_getDerivedPosition());
        parent.scale = Largest(up->_getDerivedScale());
    }
    return ComfortablyRepresentable(node, local, parent) ||
           SubtreeRepresentable(node, Derived(node, local));
}

} // namespace TAVRO::APP::System
