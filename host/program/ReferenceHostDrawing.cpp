#include "host/program/ReferenceHost.h"

#include <TAVRO/APP/IOgreResourceCollector.h>

#include <OgreColourValue.h>
#include <OgreManualObject.h>
#include <OgreMatrix4.h>
#include <OgreSceneNode.h>

// The slots that only the 3D drawing service calls (the 2D drawing service's are in
// ReferenceHost2D*.cpp). That service is not part of this build yet; the slots whose work is plain
// bookkeeping are real, the ones that render, load or make OGRE resources answer their failure
// value until it arrives.

namespace TAVRO::Host {

// Slot 50. Not yet: colouring scene items comes with the 3D drawing service.
bool CReferenceHost::ColourNamedItemTranslucent(std::string, int32_t, int32_t,
                                                const System::ColourBytes*, int32_t) {
    return false;
}

// Slot 51. Not yet: colouring scene items comes with the 3D drawing service.
bool CReferenceHost::ColourNamedItemOpaque(std::string, int32_t, int32_t,
                                           const System::ColourBytes*, int32_t) {
    return false;
}

// Slot 66. Not yet: model files come with the 3D drawing service.
bool CReferenceHost::ResolveModelPath(const std::string&, std::string&) {
    return false;
}

// Slot 75. Not yet: model files come with the 3D drawing service.
bool CReferenceHost::LoadModelIntoNode(const std::string&, const std::string&, Ogre::SceneNode*,
                                       int32_t) {
    return false;
}

// Slot 76. Splits the matrix's affine part with OGRE into translation, scale and rotation; false
// for a projective matrix (last row not 0, 0, 0, 1).
bool CReferenceHost::DecomposeMatrix(const Ogre::Matrix4& matrix, Ogre::Vector3& translation,
                                     Ogre::Vector3& scale, Ogre::Matrix4& rotation) {
    if (matrix[3][0] != 0 || matrix[3][1] != 0 || matrix[3][2] != 0 || matrix[3][3] != 1) {
        return false;
    }
    Ogre::Quaternion orientation;
    Ogre::Affine3(matrix).decomposition(translation, scale, orientation);
    rotation = Ogre::Matrix4(orientation);
    return true;
}

// Slot 83. Keeps the collector that model loads record into.
void CReferenceHost::SetResourceCollector(System::IOgreResourceCollector* collector) {
    collector_ = collector;
}

// Slot 84. The collector last set, or null.
System::IOgreResourceCollector* CReferenceHost::GetResourceCollector() {
    return collector_;
}

} // namespace TAVRO::Host
