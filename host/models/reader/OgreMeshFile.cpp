/*
 * Reads an OGRE mesh file into plain geometry parts. The raw bytes come through the model's folder
 * and their stated bounds are checked before OGRE parses them from memory; then each submesh is
 * copied out of OGRE's buffers as positions, optional normals and texture coordinates, and a
 * triangle list. A submesh with unusable vertices or corner numbers fails the whole file, while
 * one without triangles is left out. Submeshes that name the same material share one entry in the
 * geometry's materials.
 */
#include "host/models/reader/ModelReading.h"
#include "host/models/reader/OgreForReading.h"

#include <OgreDataStream.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgreResourceGroupManager.h>
#include <OgreSubMesh.h>

#include <cmath>
#include <cstring>
#include <map>

namespace TAVRO::Host::Models {
namespace {

// The chunk ids of the ".mesh" format that lead to the mesh's stated bounds.
constexpr uint16_t kHeaderChunk = 0x1000;
constexpr uint16_t kMeshChunk = 0x3000;
constexpr uint16_t kBoundsChunk = 0x9000;
constexpr std::size_t kChunkHeaderBytes = 6; // id and length, the length counting both

// Reads the file's numbers in its byte order: the header chunk's id tells which that is.
class ChunkReader {
public:
    // Holds a reference, so the bytes must outlive the reader.
    explicit ChunkReader(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}

    // Must run before other reads, as it sets the byte order they use.
    bool StartsWithHeader() {
        uint16_t id = 0;
        if (!Read(0, id)) {
            return false;
        }
        // The header id 0x1000 reads as 0x0010 when the file's byte order is the other one.
        // swapped_ is then set and the second read gives 0x1000; an id that is neither fails the
        // comparison after that read.
        swapped_ = id != kHeaderChunk;
        return Read(0, id) && id == kHeaderChunk;
    }
    template <class T> bool Read(std::size_t at, T& value) const {
        // Subtracting from the size, rather than adding to at, keeps a huge offset from wrapping
        // round.
        if (at > bytes_.size() || bytes_.size() - at < sizeof(T)) {
            return false;
        }
        unsigned char raw[sizeof(T)];
        std::memcpy(raw, bytes_.data() + at, sizeof(T));
        if (swapped_) {
            for (std::size_t i = 0; i < sizeof(T) / 2; ++i) {
                std::swap(raw[i], raw[sizeof(T) - 1 - i]);
            }
        }
        std::memcpy(&value, raw, sizeof(T));
        return true;
    }

private:
    const std::vector<unsigned char>& bytes_;
    bool swapped_ = false;
};

// Takes the minimum x, y, z and then the maximum x, y, z. Equal values pass, so a flat mesh is
// sound.
bool SoundBounds(const float (&numbers)[6]) {
    for (int axis = 0; axis < 3; ++axis) {
        if (!std::isfinite(numbers[axis]) || !std::isfinite(numbers[axis + 3]) ||
            numbers[axis] > numbers[axis + 3]) {
            return false;
        }
    }
    return true;
}

// False when the file states bounds for its mesh that are not finite or whose minimum lies
// beyond their maximum: OGRE's reader fails an assertion on them. The chunks are walked by their
// stated lengths, as OGRE writes them; a file that cannot be walked so is left to OGRE's reader,
// which runs in the reader's process for that reason among others: it does not check all it reads.
bool StatedBoundsAreSound(const std::vector<unsigned char>& bytes) {
    ChunkReader reader(bytes);
    if (!reader.StartsWithHeader()) {
        return true;
    }
    // The header ends with its version text and a newline; the mesh chunk starts at the next byte.
    const void* end = std::memchr(bytes.data(), '\n', bytes.size());
    if (end == nullptr) {
        return true;
    }
    const std::size_t meshAt = static_cast<const unsigned char*>(end) - bytes.data() + 1;
    uint16_t id = 0;
    uint32_t length = 0;
    if (!reader.Read(meshAt, id) || !reader.Read(meshAt + 2, length) || id != kMeshChunk ||
        length > bytes.size() - meshAt) {
        return true;
    }
    const std::size_t meshEnd = meshAt + length;
    // The mesh's first byte says whether it is animated by a skeleton; its chunks follow.
    std::size_t at = meshAt + kChunkHeaderBytes + 1;
    while (at + kChunkHeaderBytes <= meshEnd) {
        // A length under 6 could not cover the chunk's own header, and 0 would keep at in place
        // for ever. The loop condition keeps meshEnd - at from going below zero.
        if (!reader.Read(at, id) || !reader.Read(at + 2, length) || length < kChunkHeaderBytes ||
            length > meshEnd - at) {
            return true;
        }
        if (id == kBoundsChunk) {
            float numbers[6];
            // The six floats follow the chunk header, at offsets 6, 10, 14, 18, 22 and 26.
            for (int i = 0; i < 6; ++i) {
                if (!reader.Read(at + kChunkHeaderBytes + 4 * i, numbers[i])) {
                    return true;
                }
            }
            return SoundBounds(numbers);
        }
        at += length;
    }
    return true;
}

// The vertex element of `semantic` (texture coordinates of set 0) when it is one of `type`.
const Ogre::VertexElement* ElementOf(const Ogre::VertexData& data,
                                     Ogre::VertexElementSemantic semantic,
                                     Ogre::VertexElementType type) {
    // An element of another type counts as absent, since CopyElement takes its bytes as floats.
    // PartOf then fails for positions and goes on without normals or texture coordinates.
    const Ogre::VertexElement* element = data.vertexDeclaration->findElementBySemantic(semantic, 0);
    if (element == nullptr || element->getType() != type ||
        !data.vertexBufferBinding->isBufferBound(element->getSource())) {
        return nullptr;
    }
    return element;
}

// Appends `width` floats of `element` for each vertex of `data` to `values`; false when the
// buffer does not hold them.
bool CopyElement(const Ogre::VertexData& data, const Ogre::VertexElement& element, unsigned width,
                 std::vector<float>& values) {
    const Ogre::HardwareVertexBufferSharedPtr& buffer =
        data.vertexBufferBinding->getBuffer(element.getSource());
    const std::size_t stride = buffer->getVertexSize();
    const std::size_t end = std::size_t(data.vertexStart) + data.vertexCount;
    // Both checks keep the copy below inside the buffer: the last vertex must exist in it, and the
    // element must end within one vertex. With a stride of 32, three floats at offset 20 just fit,
    // as 20 + 12 = 32.
    if (end > buffer->getNumVertices() || element.getOffset() + width * sizeof(float) > stride) {
        return false;
    }
    const auto* bytes =
        static_cast<const unsigned char*>(buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
    for (std::size_t v = data.vertexStart; v < end; ++v) {
        // Room for four floats, so width must not exceed 4.
        float value[4];
        std::memcpy(value, bytes + v * stride + element.getOffset(), width * sizeof(float));
        values.insert(values.end(), value, value + width);
    }
    buffer->unlock();
    return true;
}

// The corner numbers of `sub`'s faces as a triangle list; false when they are not all within
// `vertices`.
bool TriangleList(const Ogre::SubMesh& sub, std::size_t vertices,
                  std::vector<std::uint32_t>& triangles) {
    std::vector<std::uint32_t> corners;
    const Ogre::IndexData* indexData = sub.indexData;
    if (indexData != nullptr && indexData->indexBuffer) {
        const Ogre::HardwareIndexBufferSharedPtr& buffer = indexData->indexBuffer;
        const std::size_t end = std::size_t(indexData->indexStart) + indexData->indexCount;
        if (end > buffer->getNumIndexes()) {
            return false;
        }
        // Indices are 2 or 4 bytes wide; both are widened to 32 bits.
        const bool wide = buffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
        const auto* bytes =
            static_cast<const unsigned char*>(buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
        corners.reserve(indexData->indexCount);
        for (std::size_t i = indexData->indexStart; i < end; ++i) {
            if (wide) {
                std::uint32_t value;
                std::memcpy(&value, bytes + i * 4, 4);
                corners.push_back(value);
            } else {
                std::uint16_t value;
                std::memcpy(&value, bytes + i * 2, 2);
                corners.push_back(value);
            }
        }
        buffer->unlock();
    } else {
        // Without an index buffer the vertices themselves are the corners, in order.
        for (std::size_t i = 0; i < vertices; ++i) {
            corners.push_back(static_cast<std::uint32_t>(i));
        }
    }
    // Corner 0 is the first vertex CopyElement copied, so the bound is the vertex count, whatever
    // vertexStart is.
    for (std::uint32_t corner : corners) {
        if (corner >= vertices) {
            return false;
        }
    }
    switch (sub.operationType) {
    case Ogre::RenderOperation::OT_TRIANGLE_LIST:
        // Drops corners that do not fill a triangle: 8 / 3 * 3 leaves 6.
        corners.resize(corners.size() / 3 * 3);
        triangles = std::move(corners);
        return true;
    case Ogre::RenderOperation::OT_TRIANGLE_STRIP:
        for (std::size_t i = 2; i < corners.size(); ++i) {
            // Each further corner of a strip closes a triangle with the two before it, turned the
            // other way each time, so odd ones swap two corners: a, b, c, d gives (a, b, c) and
            // (b, d, c).
            const bool even = i % 2 == 0;
            triangles.insert(triangles.end(), {corners[i - 2], corners[even ? i - 1 : i],
                                               corners[even ? i : i - 1]});
        }
        return true;
    case Ogre::RenderOperation::OT_TRIANGLE_FAN:
        // Corners 0 to 4 give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
        for (std::size_t i = 2; i < corners.size(); ++i) {
            triangles.insert(triangles.end(), {corners[0], corners[i - 1], corners[i]});
        }
        return true;
    default:
        // Points and lines: a drawing shows surfaces.
        return true;
    }
}

bool PartOf(const Ogre::Mesh& mesh, const Ogre::SubMesh& sub, ModelPart& part) {
    const Ogre::VertexData* data = sub.useSharedVertices ? mesh.sharedVertexData : sub.vertexData;
    if (data == nullptr || data->vertexDeclaration == nullptr ||
        data->vertexBufferBinding == nullptr) {
        return false;
    }
    const Ogre::VertexElement* positions = ElementOf(*data, Ogre::VES_POSITION, Ogre::VET_FLOAT3);
    const Ogre::VertexElement* normals = ElementOf(*data, Ogre::VES_NORMAL, Ogre::VET_FLOAT3);
    const Ogre::VertexElement* uvs =
        ElementOf(*data, Ogre::VES_TEXTURE_COORDINATES, Ogre::VET_FLOAT2);
    if (positions == nullptr || data->vertexCount == 0 ||
        !CopyElement(*data, *positions, 3, part.positions) ||
        (normals != nullptr && !CopyElement(*data, *normals, 3, part.normals)) ||
        (uvs != nullptr && !CopyElement(*data, *uvs, 2, part.uvs))) {
        return false;
    }
    for (float value : part.positions) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    // No triangles is still success: the caller skips such a part.
    return TriangleList(sub, data->vertexCount, part.indices);
}

} // namespace

bool ReadOgreMeshModel(const ModelFolder& folder, const std::string& path, ModelGeometry& geometry,
                       std::string& why) {
    std::vector<unsigned char> bytes;
    if (!folder.Read(path, bytes, why)) {
        return false;
    }
    if (bytes.empty() || !StatedBoundsAreSound(bytes)) {
        why = bytes.empty() ? "the file is empty" : "it states bounds that are not sound";
        return false;
    }
    // Has to come first: getSingleton needs the mesh manager that the OGRE root sets up.
    StartOgreForReading();
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(
        "model", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    try {
        // The stream reads bytes in place: false leaves their memory to the vector.
        Ogre::DataStreamPtr stream(
            new Ogre::MemoryDataStream(bytes.data(), bytes.size(), false, true));
        Ogre::MeshSerializer().importMesh(stream, mesh.get());
    } catch (const Ogre::Exception& error) {
        why = "OGRE cannot read it: " + error.getDescription();
        return false;
    }
    std::map<std::string, std::uint32_t> materials;
    for (unsigned s = 0; s < mesh->getNumSubMeshes(); ++s) {
        const Ogre::SubMesh& sub = *mesh->getSubMesh(s);
        ModelPart part;
        if (!PartOf(*mesh, sub, part)) {
            why = "its submesh " + std::to_string(s) + " does not hold sound vertices";
            return false;
        }
        // Skipped before its material is looked up, so the submesh adds no material of its own.
        if (part.indices.empty()) {
            continue;
        }
        const std::string& name = sub.getMaterialName();
        if (!name.empty()) {
            auto found = materials.find(name);
            if (found == materials.end()) {
                ModelMaterial material;
                material.ogreName = name;
                // The number is the list's size before push_back, which is the place the material
                // then takes.
                found = materials.emplace(name, std::uint32_t(geometry.materials.size())).first;
                geometry.materials.push_back(material);
            }
            part.material = found->second;
        }
        geometry.parts.push_back(std::move(part));
    }
    if (geometry.parts.empty()) {
        why = "it has no triangles";
        return false;
    }
    return true;
}

} // namespace TAVRO::Host::Models
