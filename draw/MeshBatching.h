#pragma once

#include <TAVRO/APP/DrawRecords3D.h>

#include <cstddef>
#include <vector>

namespace TAVRO::APP::System {

// Geometry made of many small parts would give one render operation per part; parts with equal
// keys that follow each other are therefore merged into one section, while two limits keep
// single sections from growing without bound:
inline constexpr std::size_t kMergeAverageLimit = 30900; // above this average nothing is merged
inline constexpr std::size_t kMergePartLimit = 50000;    // a section this large takes no more

// One section of the object: the parts [first, first + count) of the geometry, merged in order.
// Merging part P into the section appends P's vertices after the section's, and P's triangles
// with every index shifted by the number of vertices the section held before P.
struct MeshSection {
    std::size_t first = 0;
    std::size_t count = 0;
    std::size_t vertexCount = 0;
    std::size_t triangleCount = 0;
};

// How `parts` are batched into sections. With more than one part, when the average vertex count
// (integer division) is at most kMergeAverageLimit, the parts are walked in order and each part
// joins the last section unless that section already holds kMergePartLimit vertices or more, the
// part itself holds that many, or their keys differ; otherwise every part is a section of its
// own. The limit is tested before a part joins, so a section may end above it.
std::vector<MeshSection> BatchSurfaceParts(const std::vector<MeshPart>& parts);

} // namespace TAVRO::APP::System
