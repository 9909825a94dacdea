#pragma once

#include <OgreMatrix4.h>

namespace TAVRO::APP::System {

// The 16 doubles of a transform, row by row, as an OGRE matrix in single precision.
inline Ogre::Matrix4 MatrixFromRows(const double* rows) {
    Ogre::Matrix4 matrix;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            matrix[row][column] = static_cast<Ogre::Real>(rows[row * 4 + column]);
        }
    }
    return matrix;
}

} // namespace TAVRO::APP::System
