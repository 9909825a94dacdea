/*
 * Turns the images a model names into RGBA textures in its geometry, charged to one shared pixel
 * budget. A request first looks its key up in made_, then charges the size, converts the pixels
 * and records the texture's number. An image that cannot be used is recorded as kNoTexture with a
 * warning and the call still succeeds; only going over the budget returns false.
 */
#include "host/models/reader/TextureSet.h"

#include "host/models/ModelImportSteps.h"
#include "host/models/reader/OgreForReading.h"

#include <OgreDataStream.h>
#include <OgreImage.h>
#include <OgrePixelFormat.h>

#include <stb/stb_image.h>

#include <climits>
#include <filesystem>

namespace TAVRO::Host::Models {
namespace {

// One Mi is 2^20 and the shift rounds down: 3,500,000 pixels show as 3 Mi.
std::string PixelCount(std::uint64_t pixels) {
    return std::to_string(pixels >> 20) + " Mi pixels";
}

// The image in `bytes` as red, green, blue and alpha bytes; false when OGRE cannot decode it.
bool Decode(const std::vector<unsigned char>& bytes, const std::string& extension,
            ModelTexture& texture) {
    try {
        StartOgreForReading();
        // The const_cast is for the constructor's parameter: the stream is opened read-only and
        // does not free the bytes.
        Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(
            const_cast<unsigned char*>(bytes.data()), bytes.size(), false, true));
        Ogre::Image image;
        image.load(stream, extension);
        if (image.getWidth() == 0 || image.getHeight() == 0 || image.getDepth() != 1) {
            return false;
        }
        texture.width = image.getWidth();
        texture.height = image.getHeight();
        texture.rgba.resize(std::size_t(texture.width) * texture.height * 4);
        Ogre::PixelBox target(texture.width, texture.height, 1, Ogre::PF_BYTE_RGBA,
                              texture.rgba.data());
        Ogre::PixelUtil::bulkPixelConversion(image.getPixelBox(), target);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

bool TextureSet::Known(const std::string& key, std::int32_t& texture) const {
    // Images that failed are found too, as kNoTexture, so a bad image warns only once.
    const auto found = made_.find(key);
    if (found == made_.end()) {
        return false;
    }
    texture = found->second;
    return true;
}

bool TextureSet::Spend(std::uint64_t pixels, const std::string& name, std::string& why) {
    // Compared before subtracting, as the unsigned pixelsLeft_ would wrap round.
    if (pixels > pixelsLeft_) {
        why = "its textures need more than " + PixelCount(budget_) + " (\"" + name + "\" has " +
              std::to_string(pixels) + " pixels)";
        return false;
    }
    pixelsLeft_ -= pixels;
    return true;
}

std::int32_t TextureSet::Add(const std::string& key, ModelTexture texture) {
    geometry_.textures.push_back(std::move(texture));
    const auto index = static_cast<std::int32_t>(geometry_.textures.size() - 1);
    made_[key] = index;
    return index;
}

void TextureSet::Unusable(const std::string& key, const std::string& warning) {
    made_[key] = kNoTexture;
    geometry_.warnings.push_back(warning);
}

bool TextureSet::FromFile(const std::string& path, std::int32_t& texture, std::string& why) {
    texture = kNoTexture;
    const std::string key = "file:" + path;
    // FromEncoded looks the key up too; asking here saves reading the file again.
    if (Known(key, texture)) {
        return true;
    }
    std::vector<unsigned char> bytes;
    std::string refused;
    if (!folder_.Read(path, bytes, refused)) {
        Unusable(key, "texture " + refused + ": the material stays untextured");
        return true;
    }
    std::string extension = AsciiLower(std::filesystem::path(path).extension().string());
    // Decode is given the format name without the dot: ".png" becomes "png".
    if (!extension.empty()) {
        extension.erase(0, 1);
    }
    return FromEncoded(key, bytes, extension, texture, why);
}

bool TextureSet::FromEncoded(const std::string& key, const std::vector<unsigned char>& bytes,
                             const std::string& extension, std::int32_t& texture,
                             std::string& why) {
    texture = kNoTexture;
    if (Known(key, texture)) {
        return true;
    }
    // Drops the prefix: "file:a/b.png" gives "a/b.png". Without a colon, find gives npos, npos + 1
    // is 0 and the whole key stays.
    const std::string name = key.substr(key.find(':') + 1);
    // The size the image states, before any pixel of it is decoded.
    int width = 0, height = 0, channels = 0;
    // Charged here, a huge image is refused before memory is spent on its pixels. stb_image takes
    // the length as an int, hence the INT_MAX test. When width is still 0 after this, the charge
    // waits until OGRE has decoded the image.
    if (bytes.size() <= INT_MAX &&
        stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                              &channels) != 0 &&
        !Spend(std::uint64_t(width) * std::uint64_t(height), name, why)) {
        return false;
    }
    ModelTexture decoded;
    // A ".jpeg" file arrives here as "jpeg"; both spellings go to OGRE as "jpg".
    if (!Decode(bytes, extension == "jpeg" ? "jpg" : extension, decoded)) {
        Unusable(key, "texture \"" + name + "\" cannot be decoded: the material stays untextured");
        return true;
    }
    if (width == 0 && !Spend(std::uint64_t(decoded.width) * decoded.height, name, why)) {
        return false;
    }
    texture = Add(key, std::move(decoded));
    return true;
}

bool TextureSet::FromTexels(const std::string& key, std::uint32_t width, std::uint32_t height,
                            const unsigned char* bgra, std::int32_t& texture, std::string& why) {
    texture = kNoTexture;
    if (Known(key, texture)) {
        return true;
    }
    if (width == 0 || height == 0 || bgra == nullptr) {
        Unusable(key, "texture \"" + key + "\" has no texels: the material stays untextured");
        return true;
    }
    if (!Spend(std::uint64_t(width) * height, key, why)) {
        return false;
    }
    ModelTexture texels;
    texels.width = width;
    texels.height = height;
    texels.rgba.resize(std::size_t(width) * height * 4);
    // Blue and red change places: 10, 20, 30, 255 becomes 30, 20, 10, 255.
    for (std::size_t i = 0; i < texels.rgba.size(); i += 4) {
        texels.rgba[i] = bgra[i + 2];
        texels.rgba[i + 1] = bgra[i + 1];
        texels.rgba[i + 2] = bgra[i];
        texels.rgba[i + 3] = bgra[i + 3];
    }
    texture = Add(key, std::move(texels));
    return true;
}

} // namespace TAVRO::Host::Models
