#include "draw/ManualObjectFilling.h"

#include <TAVRO/APP/IAppHost.h>

#include <OgreManualObject.h>
#include <OgreResourceGroupManager.h>

#include <algorithm>

namespace TAVRO::APP::System {

namespace {

void AddVertex(Ogre::ManualObject& object, const MeshVertex& v, PointFrame frame) {
    if (frame.worldToScene != nullptr) {
        object.position(frame.worldToScene->ConvertWorldPoint(v.x, v.y, v.z));
    } else {
        object.position(static_cast<Ogre::Real>(v.x), static_cast<Ogre::Real>(v.y),
                        static_cast<Ogre::Real>(v.z));
    }
    object.normal(static_cast<Ogre::Real>(v.nx), static_cast<Ogre::Real>(v.ny),
                  static_cast<Ogre::Real>(v.nz));
    object.textureCoord(static_cast<Ogre::Real>(v.u), static_cast<Ogre::Real>(v.v));
}

// Calls `visit` with the entries 0 to count - 1 of blocks of capacity `capacity`, block by block,
// giving the default entry where a block holds fewer than its capacity: exactly the entries that
// MeshPart::Vertex and MeshPart::Triangle give for those indices.
template <typename T, typename Visit>
void ForEachEntry(const std::vector<std::vector<T>>& blocks, uint32_t capacity, std::size_t count,
                  Visit visit) {
    std::size_t done = 0;
    for (const std::vector<T>& block : blocks) {
        if (done >= count) {
            break;
        }
        const std::size_t wanted = std::min<std::size_t>(capacity, count - done);
        const std::size_t present = std::min(wanted, block.size());
        for (std::size_t i = 0; i < present; ++i) {
            visit(block[i]);
        }
        for (std::size_t i = present; i < wanted; ++i) {
            visit(T{});
        }
        done += wanted;
    }
}

} // namespace

void FillSurfaceSections(Ogre::ManualObject& object, const std::string& materialName,
                         const std::vector<MeshPart>& parts,
                         const std::vector<MeshSection>& sections, PointFrame frame) {
    for (const MeshSection& section : sections) {
        object.begin(materialName, Ogre::RenderOperation::OT_TRIANGLE_LIST,
                     Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
        object.estimateVertexCount(section.vertexCount);
        object.estimateIndexCount(section.triangleCount);
        for (std::size_t p = section.first; p < section.first + section.count; ++p) {
            const MeshPart& part = parts[p];
            ForEachEntry(part.vertexBlocks, part.verticesPerBlock, part.VertexCount(),
                         [&](const MeshVertex& v) { AddVertex(object, v, frame); });
        }
        uint32_t base = 0;
        for (std::size_t p = section.first; p < section.first + section.count; ++p) {
            const MeshPart& part = parts[p];
            ForEachEntry(part.triangleBlocks, part.trianglesPerBlock, part.TriangleCount(),
                         [&](const MeshTriangle& t) {
                             object.triangle(base + t.v0, base + t.v1, base + t.v2);
                         });
            base += static_cast<uint32_t>(part.VertexCount());
        }
        object.end();
    }
}

void FillLineSection(Ogre::ManualObject& object, const std::string& materialName,
                     const LinePath& path, PointFrame frame) {
    const std::size_t n = path.points.size();
    object.begin(materialName, Ogre::RenderOperation::OT_LINE_LIST,
                 Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    object.estimateVertexCount(n);
    object.estimateIndexCount(path.segments ? n : 2 * n);
    for (const MeshVertex& point : path.points) {
        AddVertex(object, point, frame);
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
}

} // namespace TAVRO::APP::System
