/*
 * Turns one Assimp material into an OGRE material: colours, opacity and shininess on its first
 * pass, and at most one diffuse texture. MakeAssimpMaterial sets up the pass, then looks for a
 * texture reference and resolves it either to an image embedded in the scene or to a file under
 * the model's folder. Embedded compressed images and files both end in MakeTextureFromImageBytes,
 * where OGRE decodes them. A texture that cannot be made leaves the material with its colours
 * only, and the names created go into ImportedModel.
 */
#include "host/models/ModelImportSteps.h"

#include <OgreImage.h>
#include <OgreMaterialManager.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>

#include <assimp/material.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace TAVRO::Host::Models {
namespace {

// Assimp's AI_MATKEY macros expand to key, type and index together, so calls show fewer arguments
// than this signature. A property the material lacks gives `fallback`.
Ogre::ColourValue Colour(const aiMaterial& material, const char* key, unsigned type, unsigned index,
                         const Ogre::ColourValue& fallback) {
    aiColor4D colour;
    if (material.Get(key, type, index, colour) != aiReturn_SUCCESS) {
        return fallback;
    }
    return Ogre::ColourValue(colour.r, colour.g, colour.b, colour.a);
}

// The reference of the material's diffuse (or glTF base colour) texture; empty for none.
std::string DiffuseTextureReference(const aiMaterial& material) {
    aiString reference;
    // Diffuse is asked first and wins when both kinds are present; an empty diffuse name falls
    // through to base colour.
    for (aiTextureType type : {aiTextureType_DIFFUSE, aiTextureType_BASE_COLOR}) {
        if (material.GetTextureCount(type) > 0 &&
            material.GetTexture(type, 0, &reference) == aiReturn_SUCCESS && reference.length > 0) {
            return std::string(reference.C_Str());
        }
    }
    return std::string();
}

// The texture embedded in the file for `reference`, made under `name`; false for none.
bool MakeEmbeddedTexture(const aiScene& file, const std::string& reference, const std::string& name,
                         const std::string& group) {
    // Assimp accepts both "*N", an index into the scene's textures, and a file name here.
    const aiTexture* texture = file.GetEmbeddedTexture(reference.c_str());
    if (texture == nullptr || texture->pcData == nullptr) {
        return false;
    }
    std::vector<unsigned char> bytes;
    std::string format;
    if (texture->mHeight == 0) {
        // Compressed image data of mWidth bytes, its format in the hint.
        const unsigned char* data = reinterpret_cast<const unsigned char*>(texture->pcData);
        bytes.assign(data, data + texture->mWidth);
        // The hint is a fixed array, so strnlen keeps the read within it even without a
        // terminator.
        format = AsciiLower(std::string(texture->achFormatHint,
                                        strnlen(texture->achFormatHint, HINTMAXTEXTURELEN)));
        if (format == "jpeg") {
            format = "jpg";
        }
        return MakeTextureFromImageBytes(bytes, format, name, group);
    }
    // Raw texels, one b, g, r, a quadruple each.
    const std::size_t count = static_cast<std::size_t>(texture->mWidth) * texture->mHeight;
    // The pixel format matches the texel byte order, so one copy is enough: 2 x 3 texels are 6 x 4
    // = 24 bytes.
    Ogre::Image image(Ogre::PF_BYTE_BGRA, texture->mWidth, texture->mHeight);
    std::memcpy(image.getData(), texture->pcData, count * 4);
    Ogre::TextureManager::getSingleton().loadImage(name, group, image);
    return true;
}

bool MakeFileTexture(const std::string& folder, const std::string& reference,
                     const std::string& name, const std::string& group) {
    const std::string path = TexturePathInFolder(folder, reference);
    std::vector<unsigned char> bytes;
    if (path.empty() || !ReadFileBytes(path, bytes)) {
        return false;
    }
    // extension() keeps its dot, while OGRE's codec names have none: "Wood.JPEG" gives ".jpeg",
    // then "jpeg", then "jpg".
    std::string format = AsciiLower(std::filesystem::path(path).extension().string());
    if (!format.empty()) {
        format.erase(0, 1);
    }
    if (format == "jpeg") {
        format = "jpg";
    }
    return MakeTextureFromImageBytes(bytes, format, name, group);
}

} // namespace

// Works on the text alone and does not ask the disk. With folder "m", "tex\a.png" gives
// "m/tex/a.png", while "../b/a.png" and "C:\b\a.png" both give "m/a.png".
std::string TexturePathInFolder(const std::string& folder, const std::string& reference) {
    if (reference.empty()) {
        return std::string();
    }
    std::string portable = reference;
    std::replace(portable.begin(), portable.end(), '\\', '/');
    const std::filesystem::path given = std::filesystem::path(portable).lexically_normal();
    // "C:/..." names a drive of the machine the model was made on.
    const bool drive = portable.size() > 1 && portable[1] == ':';
    // Normalising has moved any ".." that climbs out to the front ("a/../../b" becomes "../b"), so
    // testing the first component is enough.
    const bool inside = !drive && given.is_relative() && !given.empty() && *given.begin() != "..";
    const std::filesystem::path inFolder =
        std::filesystem::path(folder) / (inside ? given : given.filename());
    const std::filesystem::path name = inFolder.filename();
    // References that name no file end here, such as "tex/", whose last component is empty.
    if (name.empty() || name == "." || name == "..") {
        return std::string();
    }
    return inFolder.string();
}

// `extension` (no dot) picks OGRE's codec. Failures inside OGRE arrive as exceptions and become
// false.
bool MakeTextureFromImageBytes(const std::vector<unsigned char>& bytes,
                               const std::string& extension, const std::string& name,
                               const std::string& group) {
    if (bytes.empty()) {
        return false;
    }
    try {
        // The stream only reads the bytes, which outlive it.
        Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(
            const_cast<unsigned char*>(bytes.data()), bytes.size(), false, true));
        Ogre::Image image;
        image.load(stream, extension);
        Ogre::TextureManager::getSingleton().loadImage(name, group, image);
        return true;
    } catch (...) {
        // loadImage can fail after registering the name, so the entry is dropped to leave the name
        // free.
        Ogre::TextureManager::getSingleton().remove(name);
        return false;
    }
}

void MakeAssimpMaterial(const aiScene& file, const aiMaterial& material, const std::string& folder,
                        const std::string& name, const std::string& group, ImportedModel& made) {
    Ogre::MaterialPtr made_material = Ogre::MaterialManager::getSingleton().create(name, group);
    // Recorded right after creation, so the material is already listed if a later step throws.
    made.materials.push_back(name);
    Ogre::Pass* pass = made_material->getTechnique(0)->getPass(0);

    const Ogre::ColourValue diffuse =
        Colour(material, AI_MATKEY_COLOR_DIFFUSE, Ogre::ColourValue::White);
    float opacity = 1.0f;
    // The result is ignored on purpose: a material without opacity keeps the 1.0 set above.
    material.Get(AI_MATKEY_OPACITY, opacity);
    // Both sources of transparency multiply: opacity 0.5 with diffuse alpha 0.8 gives 0.4, which
    // turns on blending below.
    const float alpha = std::clamp(opacity * diffuse.a, 0.0f, 1.0f);
    pass->setDiffuse(Ogre::ColourValue(diffuse.r, diffuse.g, diffuse.b, alpha));
    pass->setAmbient(Colour(material, AI_MATKEY_COLOR_AMBIENT, diffuse));
    pass->setSpecular(Colour(material, AI_MATKEY_COLOR_SPECULAR, Ogre::ColourValue::Black));
    pass->setSelfIllumination(Colour(material, AI_MATKEY_COLOR_EMISSIVE, Ogre::ColourValue::Black));
    float shininess = 0.0f;
    if (material.Get(AI_MATKEY_SHININESS, shininess) == aiReturn_SUCCESS && shininess > 0.0f) {
        pass->setShininess(std::min(shininess, 128.0f));
    }
    if (alpha < 1.0f) {
        pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
        // A see-through surface that wrote depth would hide things behind it that are drawn later.
        pass->setDepthWriteEnabled(false);
    }

    const std::string reference = DiffuseTextureReference(material);
    if (reference.empty()) {
        return;
    }
    const std::string textureName = name + "/diffuse";
    // Embedded data takes precedence; if it then fails to decode, the folder is not searched
    // instead.
    const bool embedded = file.GetEmbeddedTexture(reference.c_str()) != nullptr;
    bool textured = false;
    try {
        textured = embedded ? MakeEmbeddedTexture(file, reference, textureName, group)
                            : MakeFileTexture(folder, reference, textureName, group);
    } catch (...) {
        // The raw texel branch has no handler of its own, so its exceptions are cleaned up here.
        Ogre::TextureManager::getSingleton().remove(textureName);
        textured = false;
    }
    if (textured) {
        made.textures.push_back(textureName);
        pass->createTextureUnitState(textureName);
    }
}

} // namespace TAVRO::Host::Models
