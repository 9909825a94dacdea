#include "draw/ManualObjectFilling.h"

#include <TAVRO/APP/IAppHost.h>

#include <OgreManualObject.h>
#include <OgreResourceGroupManager.h>

#include <algorithm>
#include <cmath>

namespace TAVRO::APP::System {

namespace {

// Whether OGRE can hold a position: its bounding boxes assert on a coordinate that is not a
// number and turn an infinite one into one.
bool Representable(const Ogre::Vector3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Adds one vertex, or nothing and false when its position in the scene's frame is not
// representable in single precision.
bool AddVertex(Ogre::ManualObject& object, const MeshVertex& v, PointFrame frame) {
    const Ogre::Vector3 position =
        frame.worldToScene != nullptr
            ? frame.worldToScene->ConvertWorldPoint(v.x, v.y, v.z)
            : Ogre::Vector3(static_cast<Ogre::Real>(v.x), static_cast<Ogre::Real>(v.y),
                            static_cast<Ogre::Real>(v.z));
    if (!Representable(position)) {
        return false;
    }
    object.position(position);
    object.normal(static_cast<Ogre::Real>(v.nx), static_cast<Ogre::Real>(v.ny),
                  static_cast<Ogre::Real>(v.nz));
    object.textureCoord(static_cast<Ogre::Real>(v.u), static_cast<Ogre::Real>(v.v));
    return true;
}

// Calls `visit` with the entries 0 to count - 1 of blocks of capacity `capacity`, block by block,
// giving the default entry where a block holds fewer than its capacity: exactly the entries that
// MeshPart::Vertex and MeshPart::Triangle give for those indices. Stops at the first entry for
// which `visit` returns false, and returns false then.
template <typename T, typename Visit>
bool ForEachEntry(const std::vector<std::vector<T>>& blocks, uint32_t capacity, std::size_t count,
                  Visit visit) {
    std::size_t done = 0;
    for (const std::vector<T>& block : blocks) {
        if (done >= count) {
            break;
        }
        const std::size_t wanted = std::min<std::size_t>(capacity, count - done);
        const std::size_t present = std::min(wanted, block.size());
        for (std::size_t i = 0; i < present; ++i) {
            if (!visit(block[i])) {
                return false;
            }
        }
        for (std::size_t i = present; i < wanted; ++i) {
            if (!visit(T{})) {
                return false;
            }
        }
        done += wanted;
    }
    return true;
}

} // namespace

bool FillSurfaceSections(Ogre::ManualObject& object, const std::string& materialName,
                         const std::vector<MeshPart>& parts,
                         const std::vector<MeshSection>& sections, PointFrame frame) {
    for (const MeshSection& section : sections) {
        object.begin(materialName, Ogre::RenderOperation::OT_TRIANGLE_LIST,
                     Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
        object.estimateVertexCount(section.vertexCount);
        object.estimateIndexCount(section.triangleCount);
        bool representable = true;
        for (std::size_t p = section.first; representable && p < section.first + section.count;
             ++p) {
            const MeshPart& part = parts[p];
            representable =
                ForEachEntry(part.vertexBlocks, part.verticesPerBlock, part.VertexCount(),
                             [&](const MeshVertex& v) { return AddVertex(object, v, frame); });
        }
        if (!representable) {
            // Closed with the vertices before the refused one and no triangle.
            object.end();
            return false;
        }
        // Each part's triangles name its own vertices only; the section closes with the
        // triangles before the first that does not.
        uint32_t base = 0;
        bool inPart = true;
        for (std::size_t p = section.first; inPart && p < section.first + section.count; ++p) {
            const MeshPart& part = parts[p];
            const std::size_t vertices = part.VertexCount();
            inPart =
                ForEachEntry(part.triangleBlocks, part.trianglesPerBlock, part.TriangleCount(),
                             [&](const MeshTriangle& t) {
                                 if (t.v0 >= vertices || t.v1 >= vertices || t.v2 >= vertices) {
                                     return false;
                                 }
                                 object.triangle(base + t.v0, base + t.v1, base + t.v2);
                                 return true;
                             });
            base += static_cast<uint32_t>(vertices);
        }
        object.end();
        if (!inPart) {
            return false;
        }
    }
    return true;
}

bool FillLineSection(Ogre::ManualObject& object, const std::string& materialName,
                     const LinePath& path, PointFrame frame) {
    const std::size_t n = path.points.size();
    object.begin(materialName, Ogre::RenderOperation::OT_LINE_LIST,
                 Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    object.estimateVertexCount(n);
    object.estimateIndexCount(path.segments ? n : 2 * n);
    for (const MeshVertex& point : path.points) {
        if (!AddVertex(object, point, frame)) {
            object.end();
            return false;
        }
    }
    if (path.segments) {
        for (std::size_t i = 0; i < n; ++i) {
            object.index(static_cast<uint32_t>(i));
        }
    } else {
        for (std::size_t i = 0; i + 1 < n; ++i) {
            object.index(static_cast<uint32_t>(i));
            object.index(static_cast<uint32_t>(i + 1));
        }
    }
    object.end();
    return true;
}

} // namespace TAVRO::APP::System
