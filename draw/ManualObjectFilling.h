#pragma once

#include "draw/MeshBatching.h"

#include <TAVRO/APP/DrawRecords3D.h>

#include <string>
#include <vector>

namespace Ogre {
class ManualObject;
}

namespace TAVRO::APP {
class IAppHost;
}

namespace TAVRO::APP::System {

// Where the positions of filled vertices come from: with a host, each world point goes through
// its ConvertWorldPoint into the scene's frame; without one the coordinates are already scene
// coordinates and are only narrowed to single precision.
struct PointFrame {
    IAppHost* worldToScene = nullptr;
};

// Appends one section per entry of `sections` (see BatchSurfaceParts) to `object`: a triangle
// list with material `materialName` from the default resource group, its vertices (position,
// normal, texture coordinate) and its triangles, the indices of every part after the first in a
// section shifted by the vertices before it. False, the object then to be destroyed, for a vertex
// whose position in the scene's frame single precision cannot hold (not a number, infinite, or
// beyond its range): OGRE would fail an assertion on it; false too for a triangle that names a
// vertex its part does not have. Throws what OGRE throws.
bool FillSurfaceSections(Ogre::ManualObject& object, const std::string& materialName,
                         const std::vector<MeshPart>& parts,
                         const std::vector<MeshSection>& sections, PointFrame frame);

// Appends the points of `path` to `object` as one line list with material `materialName`: with
// path.segments the points 0-1, 2-3, ... are separate segments (indices 0 to n - 1), otherwise
// they form one connected line (index pairs (i, i + 1)). False as FillSurfaceSections is. Throws
// what OGRE throws.
bool FillLineSection(Ogre::ManualObject& object, const std::string& materialName,
                     const LinePath& path, PointFrame frame);

} // namespace TAVRO::APP::System
