#pragma once

// The records that plug-ins hand to the 3D drawing service (I3DDrawTools): vertices, triangles
// and block-stored surface parts, line paths and surface geometries, pixel images for
// textures, and material descriptions.

#include <TAVRO/APP/ColourRecords.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace TAVRO::APP::System {

// One vertex: position, normal and texture coordinate, eight doubles in this order. The default
// lies at the origin with the normal (0, 0, 1) and texture coordinate (0, 0).
struct MeshVertex {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double nx = 0.0;
    double ny = 0.0;
    double nz = 1.0;
    double u = 0.0;
    double v = 0.0;
};
static_assert(sizeof(MeshVertex) == 8 * sizeof(double), "MeshVertex is eight doubles");

// One triangle: three indices into the vertices of its part.
struct MeshTriangle {
    uint32_t v0 = 0;
    uint32_t v1 = 0;
    uint32_t v2 = 0;
};
static_assert(sizeof(MeshTriangle) == 12, "MeshTriangle is three 32-bit indices");

namespace Detail {

// Blocks of fixed capacity: every block but the last holds exactly `capacity` entries.
template <typename T>
std::size_t BlockedCount(const std::vector<std::vector<T>>& blocks, uint32_t capacity) {
    if (blocks.empty() || capacity == 0) {
        return 0;
    }
    return (blocks.size() - 1) * static_cast<std::size_t>(capacity) + blocks.back().size();
}

// Appends to the last block, opening a new one when it is full. A block grows with its entries,
// by half again each time (so a one-triangle part holds room for three vertices, not
// `capacity`), up to `capacity`; a full block never moves.
template <typename T>
bool BlockedAppend(std::vector<std::vector<T>>& blocks, uint32_t capacity, const T& entry) {
    if (capacity == 0) {
        return false;
    }
    try {
        if (blocks.empty() || blocks.back().size() >= capacity) {
            std::vector<T> block;
            block.push_back(entry);
            blocks.push_back(std::move(block));
            return true;
        }
        std::vector<T>& block = blocks.back();
        if (block.size() == block.capacity()) {
            const std::size_t size = block.size();
            block.reserve(std::min<std::size_t>(capacity, size + (size + 1) / 2));
        }
        block.push_back(entry);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

// Entry `i`, or the default entry when `i` lies beyond the stored entries.
template <typename T>
T BlockedAt(const std::vector<std::vector<T>>& blocks, uint32_t capacity, std::size_t i) {
    if (capacity == 0) {
        return T{};
    }
    const std::size_t block = i / capacity;
    const std::size_t entry = i % capacity;
    if (block >= blocks.size() || entry >= blocks[block].size()) {
        return T{};
    }
    return blocks[block][entry];
}

} // namespace Detail

// One section of a surface: vertices and triangles kept in blocks of fixed capacity, so that a
// large part grows without moving the vertices of its full blocks, while a small one holds
// little more than its entries. Parts whose keys are equal
// byte for byte may be merged into one section by the drawing service.
//
// Fill a part with AppendVertex and AppendTriangle; a part filled by hand must keep every block
// but the last at exactly its capacity. A capacity of 0 holds nothing: the counts are 0 and
// appends fail.
struct MeshPart {
    // The capacity of new parts' blocks.
    static constexpr uint32_t kDefaultBlockCapacity = 4096;

    std::vector<std::vector<MeshVertex>> vertexBlocks;
    std::vector<std::vector<MeshTriangle>> triangleBlocks;
    std::array<uint8_t, 4> key{};
    uint32_t verticesPerBlock = kDefaultBlockCapacity;
    uint32_t trianglesPerBlock = kDefaultBlockCapacity;

    // The number of vertices: 0 without blocks, else (blocks - 1) x capacity + the last block's
    // length.
    std::size_t VertexCount() const { return Detail::BlockedCount(vertexBlocks, verticesPerBlock); }

    // The number of triangles, counted like the vertices.
    std::size_t TriangleCount() const {
        return Detail::BlockedCount(triangleBlocks, trianglesPerBlock);
    }

    // Appends a vertex, opening a new block when the last one is full. False, and the part
    // unchanged, when memory runs out or the capacity is 0.
    bool AppendVertex(const MeshVertex& vertex) {
        return Detail::BlockedAppend(vertexBlocks, verticesPerBlock, vertex);
    }

    // Appends a triangle like AppendVertex.
    bool AppendTriangle(const MeshTriangle& triangle) {
        return Detail::BlockedAppend(triangleBlocks, trianglesPerBlock, triangle);
    }

    // Vertex `i`; the default MeshVertex for an index at or beyond the vertex count.
    MeshVertex Vertex(std::size_t i) const {
        return Detail::BlockedAt(vertexBlocks, verticesPerBlock, i);
    }

    // Triangle `i`; (0, 0, 0) for an index at or beyond the triangle count.
    MeshTriangle Triangle(std::size_t i) const {
        return Detail::BlockedAt(triangleBlocks, trianglesPerBlock, i);
    }
};

// The points of a line drawing. With `segments` set, points 0-1, 2-3, ... form separate
// segments; otherwise the points form one connected line. The host receives the record as a
// whole when it attaches the line.
struct LinePath {
    std::vector<MeshVertex> points;
    int32_t hostValue = 0; // read only by the host
    bool segments = false;
};

// The geometry of a surface drawing or a mesh: its parts, each one section of the OGRE object.
// The name is passed along to the host; the drawing service reads only the parts.
struct SurfaceGeometry {
    std::string name;
    int32_t hostValue = 0; // read only by the host
    std::vector<MeshPart> parts;
};

// A pixel image to make a texture from: `width` x `height` 32-bit pixels, row by row. The id and
// name are the caller's; the texture's registry id is the one passed to CreateTexture.
struct TextureImage {
    GUID id{};
    std::string name;
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
};

// What CreateMaterial makes a material from.
//
// `kind`: 1 uses no texture; 0, 2, 4 and 5 use the texture `textureId`; 3 asks the bump-material
// provider and, without one, is made as 2. Any other value uses no texture and keeps
// `textureBlend` as the weight of the texture against the lit colour. With `alphaTexture` the
// texture's alpha channel cuts out (kinds 2 and 4) or blends the surface. The alpha components
// of the four colours are not used; `emissive` becomes the self-illumination and `shininess`
// (0 to 1) is scaled by 255. An `opacity` other than exactly 1 makes the material translucent.
// The defaults give an opaque, untextured white material.
struct MaterialDesc {
    GUID id{}; // not read: the registry id is the one passed to CreateMaterial
    std::string name;
    int32_t kind = 1;
    GUID textureId{};
    float textureBlend = 0.0f;
    float opacity = 1.0f;
    ColourFloats ambient{1.0f, 1.0f, 1.0f, 1.0f};
    ColourFloats diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    ColourFloats specular{0.0f, 0.0f, 0.0f, 1.0f};
    ColourFloats emissive{0.0f, 0.0f, 0.0f, 1.0f};
    float shininess = 0.0f;
    bool alphaTexture = false;
};

// A registered material: its id, its OGRE material name (the id in registry form) and the
// description it was made from. The bump-material provider receives one to build from.
struct MaterialRecord {
    GUID id{};
    std::string ogreName;
    MaterialDesc desc;
};

} // namespace TAVRO::APP::System
