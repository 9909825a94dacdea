/*
 * Converts one Assimp material into the model's own form: colours, opacity, shininess and at most
 * one texture. Values the file lacks, or that are unusable, leave the defaults already in `made`,
 * so order matters where one value is derived from another. The texture comes from data embedded
 * in the scene if the reference matches some, else from a file in the model's folder, and the
 * shared TextureSet receives it either way.
 */
#include "host/models/ModelImportSteps.h"
#include "host/models/reader/ModelReading.h"

#include <assimp/material.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace TAVRO::Host::Models {
namespace {

// Writes either the four components together or nothing: with a missing key or one component that
// is not finite, the caller's colour stays as it was.
void Colour(const aiMaterial& material, const char* key, unsigned type, unsigned index,
            float (&colour)[4]) {
    aiColor4D read;
    if (material.Get(key, type, index, read) == aiReturn_SUCCESS && std::isfinite(read.r) &&
        std::isfinite(read.g) && std::isfinite(read.b) && std::isfinite(read.a)) {
        colour[0] = read.r;
        colour[1] = read.g;
        colour[2] = read.b;
        colour[3] = read.a;
    }
}

// The reference of the material's diffuse (or glTF base colour) texture; empty for none.
std::string DiffuseTextureReference(const aiMaterial& material) {
    aiString reference;
    // Diffuse is asked first; the base colour serves only when no diffuse reference with a name is
    // found.
    for (aiTextureType type : {aiTextureType_DIFFUSE, aiTextureType_BASE_COLOR}) {
        if (material.GetTextureCount(type) > 0 &&
            material.GetTexture(type, 0, &reference) == aiReturn_SUCCESS && reference.length > 0) {
            return std::string(reference.C_Str());
        }
    }
    return std::string();
}

bool EmbeddedTexture(const aiTexture& texture, const std::string& reference, TextureSet& textures,
                     std::int32_t& made, std::string& why) {
    const std::string key = "embedded:" + reference;
    if (texture.pcData == nullptr) {
        return textures.FromTexels(key, 0, 0, nullptr, made, why);
    }
    if (texture.mHeight == 0) {
        // Compressed image data of mWidth bytes, its format in the hint.
        const auto* data = reinterpret_cast<const unsigned char*>(texture.pcData);
        const std::vector<unsigned char> bytes(data, data + texture.mWidth);
        // The hint may fill its array without a terminating null, so its length is bounded by the
        // array size.
        const std::string format = AsciiLower(
            std::string(texture.achFormatHint, strnlen(texture.achFormatHint, HINTMAXTEXTURELEN)));
        return textures.FromEncoded(key, bytes, format, made, why);
    }
    // Raw texels, one b, g, r, a quadruple each (aiTexel).
    return textures.FromTexels(key, texture.mWidth, texture.mHeight,
                               reinterpret_cast<const unsigned char*>(texture.pcData), made, why);
}

} // namespace

bool ReadAssimpMaterial(const aiScene& file, const aiMaterial& material, const ModelFolder& folder,
                        TextureSet& textures, ModelMaterial& made, std::string& why) {
    Colour(material, AI_MATKEY_COLOR_DIFFUSE, made.diffuse);
    float opacity = 1.0f;
    material.Get(AI_MATKEY_OPACITY, opacity);
    // Opacity and the colour's own alpha multiply: 0.5 and 0.8 give 0.4.
    made.diffuse[3] = std::clamp(opacity * made.diffuse[3], 0.0f, 1.0f);
    // A NaN passes through clamp, as its comparisons are false. The negated test catches it and
    // makes the material opaque.
    if (!(made.diffuse[3] >= 0.0f)) {
        made.diffuse[3] = 1.0f;
    }
    // Ambient starts as a copy of the finished diffuse colour, alpha included, and is replaced
    // only if the file gives a usable one. It therefore has to follow the alpha steps.
    std::copy(made.diffuse, made.diffuse + 4, made.ambient);
    Colour(material, AI_MATKEY_COLOR_AMBIENT, made.ambient);
    Colour(material, AI_MATKEY_COLOR_SPECULAR, made.specular);
    Colour(material, AI_MATKEY_COLOR_EMISSIVE, made.emissive);
    float shininess = 0.0f;
    // NaN fails the first comparison and infinity the finite test; larger values are capped, so
    // 1000 becomes 128.
    if (material.Get(AI_MATKEY_SHININESS, shininess) == aiReturn_SUCCESS && shininess > 0.0f &&
        std::isfinite(shininess)) {
        made.shininess = std::min(shininess, 128.0f);
    }

    const std::string reference = DiffuseTextureReference(material);
    if (reference.empty()) {
        return true;
    }
    if (const aiTexture* embedded = file.GetEmbeddedTexture(reference.c_str())) {
        return EmbeddedTexture(*embedded, reference, textures, made.texture, why);
    }
    const std::string path = TexturePathInFolder(folder.Path(), reference);
    // A reference without a usable file name is no error: the material just stays untextured.
    if (path.empty()) {
        return true;
    }
    return textures.FromFile(path, made.texture, why);
}

} // namespace TAVRO::Host::Models
