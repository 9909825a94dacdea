#include "host/models/ModelImportSteps.h"

#include <OgreDataStream.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>

#include <cmath>
#include <cstring>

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
    explicit ChunkReader(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}

    bool StartsWithHeader() {
        uint16_t id = 0;
        if (!Read(0, id)) {
            return false;
        }
        swapped_ = id != kHeaderChunk;
        return Read(0, id) && id == kHeaderChunk;
    }
    template <class T> bool Read(std::size_t at, T& value) const {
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
// beyond their maximum: OGRE's reader fails an assertion on them, which ends the program. The
// chunks are walked by their stated lengths, as OGRE writes them; a file that cannot be walked
// so is left to OGRE's reader, which reads by content and throws on what it cannot read.
bool StatedBoundsAreSound(const std::vector<unsigned char>& bytes) {
    ChunkReader reader(bytes);
    if (!reader.StartsWithHeader()) {
        return true;
    }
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
        if (!reader.Read(at, id) || !reader.Read(at + 2, length) || length < kChunkHeaderBytes ||
            length > meshEnd - at) {
            return true;
        }
        if (id == kBoundsChunk) {
            float numbers[6];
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

} // namespace

Ogre::MeshPtr ReadOgreMeshFile(const std::string& path, const std::string& meshName,
                               const std::string& group, ImportedModel& made) {
    std::vector<unsigned char> bytes;
    if (!ReadFileBytes(path, bytes) || bytes.empty() || !StatedBoundsAreSound(bytes)) {
        return Ogre::MeshPtr();
    }
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(meshName, group);
    made.meshes.push_back(meshName);
    Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(bytes.data(), bytes.size(), false, true));
    Ogre::MeshSerializer().importMesh(stream, mesh.get());
    if (mesh->getNumSubMeshes() == 0) {
        return Ogre::MeshPtr();
    }
    return mesh;
}

} // namespace TAVRO::Host::Models
