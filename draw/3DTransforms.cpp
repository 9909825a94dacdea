#include "draw/3DDrawToolsImp.h"
#include "draw/MatrixFromRows.h"

#include "services/Services.h"

#include <TAVRO/APP/IAppHost.h>
#include <TAVRO/APP/IScene.h>

#include <OgreMatrix4.h>
#include <OgreSceneNode.h>

namespace TAVRO::APP::System {
namespace {

Ogre::Vector3 SceneOrigin() {
    const Point3 origin = Services::Scene()->GetSceneOrigin();
    return Ogre::Vector3(static_cast<Ogre::Real>(origin.x), static_cast<Ogre::Real>(origin.y),
                         static_cast<Ogre::Real>(origin.z));
}

Ogre::Matrix4 Translation(const Ogre::Vector3& v) {
    Ogre::Matrix4 m = Ogre::Matrix4::IDENTITY;
    m.setTrans(v);
    return m;
}

} // namespace

Ogre::SceneNode* C3DDrawToolsImp::FindTransformNode(const GUID* id) {
    if (id == nullptr || Platform::IsNullGuid(*id)) {
        return nullptr;
    }
    auto layer = tree_.layers.find(*id);
    if (layer != tree_.layers.end() && layer->second.node != nullptr) {
        return layer->second.node;
    }
    return DrawingNode(id);
}

bool C3DDrawToolsImp::ApplyTransform(Ogre::SceneNode* node, const Ogre::Matrix4& matrix,
                                     bool addOrigin) {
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
    if (addOrigin) {
        translation += SceneOrigin();
    }
    node->resetOrientation();
    node->setPosition(0, 0, 0);
    node->setScale(scale);
    // The quaternion of the rotation part (what OGRE's deprecated extractQuaternion gives).
    node->rotate(Ogre::Quaternion(rotation.linear()), Ogre::Node::TS_WORLD);
    node->translate(translation, Ogre::Node::TS_WORLD);
    return true;
}

bool C3DDrawToolsImp::SetTransform(const GUID* id, const double* matrix, bool addOrigin) {
    Ogre::SceneNode* node = FindTransformNode(id);
    if (node == nullptr || matrix == nullptr) {
        return false;
    }
    return ApplyTransform(node, MatrixFromRows(matrix), addOrigin);
}

bool C3DDrawToolsImp::SetLocalTransform(const GUID* id, const double* matrix) {
    Ogre::SceneNode* node = FindTransformNode(id);
    if (node == nullptr || matrix == nullptr) {
        return false;
    }
    return ApplyTransform(node, MatrixFromRows(matrix), false);
}

bool C3DDrawToolsImp::SetWorldTransform(const GUID* id, const double* matrix) {
    Ogre::SceneNode* node = FindTransformNode(id);
    if (node == nullptr || matrix == nullptr) {
        return false;
    }
    const Ogre::Vector3 origin = SceneOrigin();
    // T(o) . M . T(-o); the product is what OGRE's deprecated concatenate computes.
    const Ogre::Matrix4 world = Translation(origin) * MatrixFromRows(matrix) * Translation(-origin);
    return ApplyTransform(node, world, false);
}

} // namespace TAVRO::APP::System
