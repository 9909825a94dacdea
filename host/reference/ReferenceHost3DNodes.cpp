#include "host/reference/ReferenceHost.h"

#include <OgreAxisAlignedBox.h>
#include <OgreMatrix4.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <cmath>

// The node slots of 3D drawings: the factor of a node, its bounds, and the split of a transform.

namespace TAVRO::Host {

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
// for a projective matrix (last row not 0, 0, 0, 1) or one with a non-finite element.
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
    Ogre::Quaternion orientation;
    Ogre::Affine3(matrix).decomposition(translation, scale, orientation);
    rotation = Ogre::Matrix4(orientation);
    return true;
}

} // namespace TAVRO::Host
