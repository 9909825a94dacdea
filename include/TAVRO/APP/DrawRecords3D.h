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

// Pixels of TextureImage and ScreenImageDesc: 32 bits each, 0xAARRGGBB (alpha in the top byte,
// then red, green and blue; alpha 255 is opaque).
inline constexpr uint32_t kPixelAlphaShift = 24;
inline constexpr uint32_t kPixelRedShift = 16;
inline constexpr uint32_t kPixelGreenShift = 8;
inline constexpr uint32_t kPixelBlueShift = 0;
inline constexpr uint32_t PixelFromBytes(uint8_t red, uint8_t green, uint8_t blue,
                                         uint8_t alpha = 255) {
    return uint32_t(alpha) << kPixelAlphaShift | uint32_t(red) << kPixelRedShift |
           uint32_t(green) << kPixelGreenShift | uint32_t(blue) << kPixelBlueShift;
}

// A pixel image to make a texture from: `width` x `height` pixels (see PixelFromBytes), row by
// row from the top. The id and name are the caller's; the texture's registry id is the one
// passed to CreateTexture.
struct TextureImage {
    GUID id{};
    std::string name;
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
};

// The kinds of MaterialDesc::kind. Let w be the weight of the texture: textureBlend, except 0
// for kind 1 and 1 for kinds 2 and 3. The lit colour is made from the four colours scaled by
// 1 - w. What a surface shows, without alphaTexture:
//   kMaterialBlendedTexture (0), kMaterialBlendedCutOut (4), kMaterialBlendedWrapped (5): the
//     texture weighted w against the lit colour, so nothing of the texture while textureBlend
//     is 0, its default; 0.5 gives half the texture and a quarter of the lit colour; 1 the
//     texture alone. The three kinds differ only with alphaTexture.
//   kMaterialUntextured (1): the lit colour; textureId is not read.
//   kMaterialTexture (2): the texture alone (the lit colour is scaled to black).
//   kMaterialBump (3): the bump-material provider's material; without a provider, as 2.
//   Any other kind: no texture, the lit colour scaled by 1 - textureBlend (black at 1).
// With alphaTexture every textured kind shows the texture alone, unlit, blended by its alpha
// channel; kinds 2 and 4 cut out where the alpha is below 128 instead of blending; kinds 4 and 5
// repeat the texture beyond its edges (0 and 2 clamp it). Without alphaTexture the texture is
// mirrored beyond its edges.
enum MaterialKind : int32_t {
    kMaterialBlendedTexture = 0,
    kMaterialUntextured = 1,
    kMaterialTexture = 2,
    kMaterialBump = 3,
    kMaterialBlendedCutOut = 4,
    kMaterialBlendedWrapped = 5,
};

// What CreateMaterial makes a material from.
//
// `kind`: see MaterialKind for what each kind shows. The alpha components of the four colours
// are not used; `emissive` becomes the self-illumination and `shininess` (0 to 1) is scaled by
// 255. An `opacity` other than exactly 1, or `alphaTexture`, makes the material translucent:
// surfaces, meshes and model entities using it go to the host's translucent render queue. The
// defaults give an opaque, untextured white material.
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
