/*
 * Packs a model's geometry, or the reason for a failure, into one flat reply and unpacks it again
 * with checks. Both kinds open with the magic bytes and a kind number; geometry then lists
 * warnings, textures, materials and parts, each list behind a 32-bit count. The order of the
 * writes is the format, so a change there must be matched in ReadReply and its helpers. Textures
 * precede materials and materials precede parts because materials index textures and parts index
 * materials, and the reader checks each index against the list already read.
 */
#include "host/models/GeometryStream.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace TAVRO::Host::Models {
namespace {

// Both ends are builds of one program version on one machine: numbers go in its own byte order.
constexpr char kMagic[8] = {'T', 'V', 'M', 'O', 'D', 'E', 'L', '1'};
constexpr std::uint32_t kGeometry = 0;
constexpr std::uint32_t kFailure = 1;
// Texts in a reply (reasons, warnings, OGRE material names) are short.
constexpr std::uint32_t kMaxTextBytes = 4096;
// Bits of a part's flags word; they tell the reader how long the normal and uv arrays must be.
constexpr std::uint32_t kHasNormals = 1;
constexpr std::uint32_t kHasUvs = 2;

class Writer {
public:
    // T must be plain data, since its raw bytes are copied: a std::string would send pointers. An
    // array such as kMagic goes out whole, without a length.
    template <class T> void Put(const T& value) {
        const auto* raw = reinterpret_cast<const unsigned char*>(&value);
        bytes_.insert(bytes_.end(), raw, raw + sizeof(T));
    }
    void PutText(const std::string& text) {
        // Cut to the limit that GetText enforces; a longer text would make the whole reply
        // malformed.
        const std::string kept = text.substr(0, kMaxTextBytes);
        Put(static_cast<std::uint32_t>(kept.size()));
        bytes_.insert(bytes_.end(), kept.begin(), kept.end());
    }
    template <class T> void PutArray(const std::vector<T>& values) {
        Put(static_cast<std::uint64_t>(values.size()));
        const auto* raw = reinterpret_cast<const unsigned char*>(values.data());
        bytes_.insert(bytes_.end(), raw, raw + values.size() * sizeof(T));
    }
    std::vector<unsigned char> Take() { return std::move(bytes_); }

private:
    std::vector<unsigned char> bytes_;
};

// Walks a buffer it does not own, so the bytes must outlive it. Reads check Left before they move
// at_, so at_ stays within the buffer and Left cannot wrap.
class Reader {
public:
    explicit Reader(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}

    template <class T> bool Get(T& value) {
        if (Left() < sizeof(T)) {
            return false;
        }
        std::memcpy(&value, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }
    bool GetText(std::string& text) {
        std::uint32_t size = 0;
        if (!Get(size) || size > kMaxTextBytes || size > Left()) {
            return false;
        }
        text.assign(reinterpret_cast<const char*>(bytes_.data() + at_), size);
        at_ += size;
        return true;
    }
    // An array of `expected` values (any count when `expected` is the largest value).
    template <class T>
    bool GetArray(std::vector<T>& values,
                  std::uint64_t expected = std::numeric_limits<std::uint64_t>::max()) {
        std::uint64_t count = 0;
        // Dividing avoids overflow: a count of 2^62 floats times 4 would wrap to 0 and pass a
        // multiplied check.
        if (!Get(count) || count > Left() / sizeof(T) ||
            (expected != std::numeric_limits<std::uint64_t>::max() && count != expected)) {
            return false;
        }
        values.resize(static_cast<std::size_t>(count));
        // An empty vector may have a null data pointer, which memcpy must not be given.
        if (count != 0) {
            std::memcpy(values.data(), bytes_.data() + at_, count * sizeof(T));
        }
        at_ += count * sizeof(T);
        return true;
    }
    // A count of records each at least `minBytes` long.
    bool GetCount(std::uint32_t& count, std::size_t minBytes) {
        // Bounds the list before it is filled: with 100 bytes left and records of at least 48, a
        // count above 2 is refused.
        return Get(count) && count <= Left() / minBytes;
    }
    std::size_t Left() const { return bytes_.size() - at_; }

private:
    const std::vector<unsigned char>& bytes_;
    std::size_t at_ = 0;
};

// `pixelsLeft` is one budget shared by all textures of the reply, and each texture takes its share
// from it.
bool ReadTexture(Reader& in, std::uint64_t& pixelsLeft, ModelTexture& texture) {
    if (!in.Get(texture.width) || !in.Get(texture.height) || texture.width == 0 ||
        texture.height == 0) {
        return false;
    }
    // Widened before multiplying: 65536 x 65536 would be 0 in 32 bits.
    const std::uint64_t pixels = std::uint64_t(texture.width) * texture.height;
    if (pixels > pixelsLeft) {
        return false;
    }
    pixelsLeft -= pixels;
    // The array length has to agree with the size: 2 x 2 pixels need exactly 16 bytes.
    return in.GetArray(texture.rgba, pixels * 4);
}

bool ReadColour(Reader& in, float (&colour)[4]) {
    for (float& channel : colour) {
        if (!in.Get(channel) || !std::isfinite(channel)) {
            return false;
        }
    }
    return true;
}

// Reads the fields in the order they were written, stopping at the first bad one. `textures` is
// how many textures were read; the material's number must be below it or be kNoTexture.
bool ReadMaterial(Reader& in, std::size_t textures, ModelMaterial& material) {
    return in.GetText(material.ogreName) && ReadColour(in, material.diffuse) &&
           ReadColour(in, material.ambient) && ReadColour(in, material.specular) &&
           ReadColour(in, material.emissive) && in.Get(material.shininess) &&
           std::isfinite(material.shininess) && in.Get(material.texture) &&
           (material.texture == kNoTexture ||
            (material.texture >= 0 && std::size_t(material.texture) < textures));
}

bool AllFinite(const std::vector<float>& values) {
    for (float value : values) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    return true;
}

// The vertex count decides the other lengths: 4 vertices need 12 position values, and 12 normal
// and 8 uv values if flagged. An unflagged array still has its count in the stream, and that must
// be 0. The 32-bit limit on vertices keeps these products from wrapping.
bool ReadPart(Reader& in, std::size_t materials, ModelPart& part) {
    std::uint32_t flags = 0;
    std::uint64_t vertices = 0;
    if (!in.Get(part.material) || !in.Get(flags) || !in.Get(vertices) ||
        (part.material != kNoMaterial && part.material >= materials) ||
        vertices > std::numeric_limits<std::uint32_t>::max() ||
        !in.GetArray(part.positions, vertices * 3) || !AllFinite(part.positions) ||
        !in.GetArray(part.normals, (flags & kHasNormals) != 0 ? vertices * 3 : 0) ||
        !in.GetArray(part.uvs, (flags & kHasUvs) != 0 ? vertices * 2 : 0) ||
        !in.GetArray(part.indices) || part.indices.empty() || part.indices.size() % 3 != 0) {
        return false;
    }
    for (std::uint32_t index : part.indices) {
        // A part with no vertices fails here too, as it has at least one index and none can be
        // below 0.
        if (index >= vertices) {
            return false;
        }
    }
    return true;
}

} // namespace

std::vector<unsigned char> WriteGeometryReply(const ModelGeometry& geometry) {
    Writer out;
    out.Put(kMagic);
    out.Put(kGeometry);
    out.Put(static_cast<std::uint32_t>(geometry.warnings.size()));
    for (const std::string& warning : geometry.warnings) {
        out.PutText(warning);
    }
    out.Put(static_cast<std::uint32_t>(geometry.textures.size()));
    for (const ModelTexture& texture : geometry.textures) {
        out.Put(texture.width);
        out.Put(texture.height);
        out.PutArray(texture.rgba);
    }
    out.Put(static_cast<std::uint32_t>(geometry.materials.size()));
    for (const ModelMaterial& material : geometry.materials) {
        out.PutText(material.ogreName);
        for (const float* colour :
             {material.diffuse, material.ambient, material.specular, material.emissive}) {
            // Colours have a fixed length, so no count is written before them.
            for (int i = 0; i < 4; ++i) {
                out.Put(colour[i]);
            }
        }
        out.Put(material.shininess);
        out.Put(material.texture);
    }
    out.Put(static_cast<std::uint32_t>(geometry.parts.size()));
    for (const ModelPart& part : geometry.parts) {
        out.Put(part.material);
        // The flags follow from whether the arrays are filled, so an empty array and a clear bit
        // go together.
        out.Put((part.normals.empty() ? 0u : kHasNormals) | (part.uvs.empty() ? 0u : kHasUvs));
        out.Put(static_cast<std::uint64_t>(part.VertexCount()));
        out.PutArray(part.positions);
        out.PutArray(part.normals);
        out.PutArray(part.uvs);
        out.PutArray(part.indices);
    }
    return out.Take();
}

std::vector<unsigned char> WriteFailureReply(const std::string& reason) {
    Writer out;
    out.Put(kMagic);
    out.Put(kFailure);
    out.PutText(reason);
    return out.Take();
}

ReplyKind ReadReply(const std::vector<unsigned char>& bytes, std::uint64_t maxTexturePixels,
                    ModelGeometry& geometry, std::string& reason) {
    // Cleared first, so a failure or malformed reply leaves nothing of an earlier model behind.
    geometry = ModelGeometry{};
    Reader in(bytes);
    char magic[sizeof(kMagic)] = {};
    std::uint32_t kind = 0;
    if (!in.Get(magic) || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0 || !in.Get(kind)) {
        reason = "the model reader's reply is not one";
        return ReplyKind::Malformed;
    }
    if (kind == kFailure) {
        // Bytes after the text also make the reply malformed.
        if (!in.GetText(reason) || in.Left() != 0) {
            reason = "the model reader's reply is cut short";
            return ReplyKind::Malformed;
        }
        return ReplyKind::Failure;
    }
    std::uint32_t count = 0;
    // `sound` stays false once it is false: the && chains and loop conditions skip the remaining
    // reads, and the check at the end handles each such case, an unknown kind included. The 4 is
    // the length field of an empty warning.
    bool sound = kind == kGeometry && in.GetCount(count, 4);
    for (std::uint32_t i = 0; sound && i < count; ++i) {
        geometry.warnings.emplace_back();
        sound = in.GetText(geometry.warnings.back());
    }
    std::uint64_t pixelsLeft = maxTexturePixels;
    // 16 bytes at least: width, height and the 8-byte count of the pixel array.
    sound = sound && in.GetCount(count, 16);
    for (std::uint32_t i = 0; sound && i < count; ++i) {
        geometry.textures.emplace_back();
        sound = ReadTexture(in, pixelsLeft, geometry.textures.back());
    }
    // 76 bytes at least: a text length, 17 floats (four colours of four and the shininess) and the
    // texture number.
    sound = sound && in.GetCount(count, 4 + 17 * 4 + 4);
    for (std::uint32_t i = 0; sound && i < count; ++i) {
        geometry.materials.emplace_back();
        sound = ReadMaterial(in, geometry.textures.size(), geometry.materials.back());
    }
    // 48 bytes at least: material, flags, the 8-byte vertex count and four 8-byte array counts.
    sound = sound && in.GetCount(count, 4 + 4 + 8 * 5);
    for (std::uint32_t i = 0; sound && i < count; ++i) {
        geometry.parts.emplace_back();
        sound = ReadPart(in, geometry.materials.size(), geometry.parts.back());
    }
    // Drops whatever was read before the error, so callers do not see half a model.
    if (!sound || in.Left() != 0) {
        geometry = ModelGeometry{};
        reason = "the model reader's reply does not hold sound geometry";
        return ReplyKind::Malformed;
    }
    return ReplyKind::Geometry;
}

} // namespace TAVRO::Host::Models
