#pragma once

#include <TAVRO/APP/Point3.h>

#include <OgreVector.h>

namespace TAVRO::APP::System {

// The host's scene works in single precision, the service interfaces in doubles: these convert
// element by element.
inline Ogre::Vector3 ToOgreVector(const Point3& point) {
    return Ogre::Vector3(static_cast<Ogre::Real>(point.x), static_cast<Ogre::Real>(point.y),
                         static_cast<Ogre::Real>(point.z));
}

inline Point3 ToPoint3(const Ogre::Vector3& vector) {
    return Point3{vector.x, vector.y, vector.z};
}

} // namespace TAVRO::APP::System
