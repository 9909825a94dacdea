#include "draw/3DDrawToolsImp.h"
#include "draw/MatrixFromRows.h"

#include "draw/SinglePrecisionPlacement.h"
#include "geom/Matrix3d.h"
#include "services/Services.h"

#include <TAVRO/APP/IAppHost.h>
#include <TAVRO/APP/IScene.h>

#include <OgreMatrix4.h>
#include <OgreSceneNode.h>

#include <cmath>
#include <limits>

// The transforms work on the 16 doubles in double precision up to the scene frame: the origin's
// algebra (T(o) . M . T(-o) for world transforms, the added origin) is done before the matrix is
// narrowed to single precision once. Survey coordinates far from zero keep their millimetres
// that way; where single precision already gave the exact result, the result is the same.

namespace TAVRO::APP::System {
namespace {

Geom::Matrix3d FromValues(const double* m) {
    double values[16];
    for (int i = 0; i < 16; ++i) {
        values[i] = m[i];
    }
    return Geom::Matrix3d::fromRowMajor(values);
}

Ogre::Matrix4 Narrow(const Geom::Matrix3d& m) {
    Ogre::Matrix4 out;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            out[row][column] = static_cast<Ogre::Real>(m(row, column));
        }
    }
    return out;
}

Point3 SceneOrigin() {
    return Services::Scene()->GetSceneOrigin();
}

bool Finite(const Ogre::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A scale OGRE can divide by: every component a finite number of normal size.
bool UsableScale(const Ogre::Vector3& scale) {
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(scale[i]) ||
            !(std::fabs(scale[i]) >= std::numeric_limits<float>::min())) {
            return false;
        }
    }
    return true;
}

// The own values that OGRE's resetOrientation, setPosition(0, 0, 0), setScale(scale),
// rotate(orientation, TS_WORLD) and translate(translation, TS_WORLD) would leave the node with,
// computed with OGRE's own operations in the order those calls make them, so bit for bit the
// same, but without making OGRE bring the node's derived state up to date in between (rotate
// would, to learn the node's derived orientation) and without touching the node. The orientation
// is left as rotate has it before normalising: setOrientation normalises it as rotate does.
LocalPlacement WorldSpacePlacement(Ogre::Node& node, const Ogre::Vector3& translation,
                                   const Ogre::Vector3& scale,
                                   const Ogre::Quaternion& orientation) {
    // A node that a host took off its parent is placed in the scene's frame as it stands.
    Ogre::Node* parent = node.getParent();
    // The node's derived orientation once its own is the identity.
    const Ogre::Quaternion derived =
        parent != nullptr && node.getInheritOrientation()
            ? parent->_getDerivedOrientation() * Ogre::Quaternion::IDENTITY
            : Ogre::Quaternion::IDENTITY;
    LocalPlacement placed;
    placed.orientation = Ogre::Quaternion::IDENTITY * derived.Inverse() * orientation * derived;
    placed.scale = scale;
    placed.position = Ogre::Vector3::ZERO;
    placed.position +=
        parent != nullptr ? parent->convertWorldToLocalDirection(translation, true) : translation;
    return placed;
}

} // namespace

Ogre::SceneNode* C3DDrawToolsImp::FindTransformNode(const GUID* id) {
    if (id == nullptr || Platform::IsNullGuid(*id)) {
        return nullptr;
    }
    // Layers and drawings never share an id (their nodes are named by it, and OGRE refuses a
    // second node of a name), so looking at the drawings first finds what looking at the layers
    // first would, with one hash lookup for the common case of a drawing.
    if (Ogre::SceneNode* drawing = DrawingNode(id)) {
        return drawing;
    }
    auto layer = tree_.layers.find(*id);
    return layer != tree_.layers.end() ? layer->second.node : nullptr;
}

bool C3DDrawToolsImp::ApplyTransform(Ogre::SceneNode* node, const Geom::Matrix3d& sceneMatrix) {
    return ApplyTransform(node, Narrow(sceneMatrix));
}

bool C3DDrawToolsImp::ApplyTransform(Ogre::SceneNode* node, const Ogre::Matrix4& matrix) {
    IAppHost* host = Services::CurrentHost();
    if (host == nullptr) {
        return false;
    }
    Ogre::Vector3 translation = Ogre::Vector3::ZERO;
    Ogre::Vector3 scale = Ogre::Vector3::UNIT_SCALE;
    Ogre::Matrix4 rotation = Ogre::Matrix4::IDENTITY;
    // A matrix the host cannot split leaves the node as it was.
    if (!host->DecomposeMatrix(matrix, translation, scale, rotation)) {
        return false;
    }
    const Ogre::Quaternion orientation(rotation.linear());
    if (!Finite(translation) || !UsableScale(scale) || !std::isfinite(orientation.w) ||
        !std::isfinite(orientation.x) || !std::isfinite(orientation.y) ||
        !std::isfinite(orientation.z)) {
        return false;
    }
    // The node is set from the quaternion of the rotation part (what OGRE's deprecated
    // extractQuaternion gives) in the scene's frame; a translation there divides by the parents'
    // derived scale. Nothing is set before the whole new placement is known to stand.
    const LocalPlacement placed = WorldSpacePlacement(*node, translation, scale, orientation);
    if (!Finite(placed.position) || !PlacementRepresentable(*node, placed)) {
        return false;
    }
    node->setOrientation(placed.orientation);
    node->setPosition(placed.position);
    node->setScale(placed.scale);
    return true;
}

bool C3DDrawToolsImp::SetTransform(const GUID* id, const double* matrix, bool addOrigin) {
    Ogre::SceneNode* node = FindTransformNode(id);
    if (node == nullptr || matrix == nullptr) {
        return false;
    }
    Geom::Matrix3d m = FromValues(matrix);
    if (addOrigin) {
        // The decomposed translation is the matrix's fourth column: adding the origin there
        // before narrowing adds it in double precision.
        const Point3 origin = SceneOrigin();
        m(0, 3) += origin.x;
        m(1, 3) += origin.y;
        m(2, 3) += origin.z;
    }
    return ApplyTransform(node, m);
}

bool C3DDrawToolsImp::SetLocalTransform(const GUID* id, const double* matrix) {
    Ogre::SceneNode* node = FindTransformNode(id);
    if (node == nullptr || matrix == nullptr) {
        return false;
    }
    Ogre::Matrix4 local;
    for (int i = 0; i < 16; ++i) {
        local[i / 4][i % 4] = static_cast<Ogre::Real>(matrix[i]);
    }
    return ApplyTransform(node, local);
}

bool C3DDrawToolsImp::SetWorldTransform(const GUID* id, const double* matrix) {
    Ogre::SceneNode* node = FindTransformNode(id);
    if (node == nullptr || matrix == nullptr) {
        return false;
    }
    const Point3 o = SceneOrigin();
    const Geom::Matrix3d world = Geom::Matrix3d::translation(o.x, o.y, o.z) * FromValues(matrix) *
                                 Geom::Matrix3d::translation(-o.x, -o.y, -o.z);
    return ApplyTransform(node, world);
}

} // namespace TAVRO::APP::System
