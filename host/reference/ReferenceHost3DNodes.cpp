#include "host/reference/ReferenceHost.h"

#include <OgreAxisAlignedBox.h>
#include <OgreMatrix4.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <cmath>
#include <limits>

// The node slots of 3D drawings: the factor of a node, its bounds, and the split of a transform.

namespace TAVRO::Host {
namespace {

// Whether OGRE's split of the linear part can be made in single precision: it orthogonalises
// the columns one after the other (Gram-Schmidt) and divides by their lengths, so every column,
// and what is left of it after its parts along the earlier ones, must have a squared length that
// single precision holds as a normal number. A zero, parallel or tiny column (1e-45), or one of
// length 2e19 (its square overflows), fails here; OGRE would divide by zero or split it into a
// zero scale. What is left of the columns multiplies out to the determinant, so a determinant
// that is not a tiny fraction of the columns' lengths' product leaves enough of each.
bool LinearPartSplittable(const Ogre::Matrix4& m) {
    constexpr double kSmallest = std::numeric_limits<float>::min() * 4.0;
    constexpr double kLargest = std::numeric_limits<float>::max() / 4.0;
    double product = 1;
    for (int c = 0; c < 3; ++c) {
        const double squared =
            double(m[0][c]) * m[0][c] + double(m[1][c]) * m[1][c] + double(m[2][c]) * m[2][c];
        if (!(squared >= kSmallest && squared <= kLargest)) {
            return false;
        }
        product *= squared;
    }
    const double determinant =
        double(m[0][0]) * (double(m[1][1]) * m[2][2] - double(m[1][2]) * m[2][1]) -
        double(m[0][1]) * (double(m[1][0]) * m[2][2] - double(m[1][2]) * m[2][0]) +
        double(m[0][2]) * (double(m[1][0]) * m[2][1] - double(m[1][1]) * m[2][0]);
    return determinant * determinant >= product * 1e-10;
}

bool Finite(const Ogre::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

// Slot 18. The factor is a uniform scale: the node called nodeName (the scene root by its own
// name too) gets `value` as its scale in every direction; false for an unknown node or a value
// that is not a positive number single precision can hold (OGRE's bounding boxes would fail an
// assertion on the infinite scale of a larger one).
bool CReferenceHost::ApplyNodeFactor(const std::string& nodeName, double value) {
    Ogre::SceneManager* scene = scene_.sceneManager;
    const Ogre::Real scale = static_cast<Ogre::Real>(value);
    if (scene == nullptr || nodeName.empty() || !(scale > 0.0f) || !std::isfinite(scale)) {
        return false;
    }
    Ogre::SceneNode* node = nullptr;
    if (scene->hasSceneNode(nodeName)) {
        node = scene->getSceneNode(nodeName);
    } else if (scene->getRootSceneNode()->getName() == nodeName) {
        node = scene->getRootSceneNode();
    }
    if (node == nullptr) {
        return false;
    }
    node->setScale(scale, scale, scale);
    return true;
}

// Slot 19. The world bounding box of the node with everything attached below it; false for null
// or a node with nothing attached below it.
bool CReferenceHost::GetNodeBounds(Ogre::SceneNode* node, Ogre::AxisAlignedBox& bounds) {
    if (node == nullptr) {
        return false;
    }
    node->_update(true, false);
    const Ogre::AxisAlignedBox& box = node->_getWorldAABB();
    if (box.isNull()) {
        return false;
    }
    bounds = box;
    return true;
}

// Slot 76. Splits the matrix's affine part with OGRE into translation, scale and rotation; false
// for a projective matrix (last row not 0, 0, 0, 1), one with a non-finite element, one whose
// linear part OGRE cannot split in single precision (see LinearPartSplittable), and a split
// that is not finite.
bool CReferenceHost::DecomposeMatrix(const Ogre::Matrix4& matrix, Ogre::Vector3& translation,
                                     Ogre::Vector3& scale, Ogre::Matrix4& rotation) {
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (!std::isfinite(matrix[row][column])) {
                return false;
            }
        }
    }
    if (matrix[3][0] != 0 || matrix[3][1] != 0 || matrix[3][2] != 0 || matrix[3][3] != 1) {
        return false;
    }
    if (!LinearPartSplittable(matrix)) {
        return false;
    }
    Ogre::Vector3 position;
    Ogre::Vector3 factors;
    Ogre::Quaternion orientation;
    Ogre::Affine3(matrix).decomposition(position, factors, orientation);
    if (!Finite(position) || !Finite(factors) || !std::isfinite(orientation.w) ||
        !std::isfinite(orientation.x) || !std::isfinite(orientation.y) ||
        !std::isfinite(orientation.z)) {
        return false;
    }
    translation = position;
    scale = factors;
    rotation = Ogre::Matrix4(orientation);
    return true;
}

} // namespace TAVRO::Host
