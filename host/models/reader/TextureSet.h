#pragma once

#include "host/models/ConfinedFiles.h"
#include "host/models/ModelGeometry.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace TAVRO::Host::Models {

// The textures of one model: each distinct image (a file, or data embedded in the model) decoded
// once into the model's texture list, however many materials name it, within a budget of pixels
// for all of them together.
class TextureSet {
public:
    TextureSet(const ModelFolder& folder, std::uint64_t pixelBudget, ModelGeometry& geometry)
        : folder_(folder), pixelsLeft_(pixelBudget), budget_(pixelBudget), geometry_(geometry) {}

    // The number of the texture read from the image file `path` (inside the folder), or
    // kNoTexture with a warning naming the file when it cannot be read or decoded. False, with
    // `why`, when the image would take the model's textures past the budget.
    bool FromFile(const std::string& path, std::int32_t& texture, std::string& why);

    // The same for image data in the format `extension` ("png", "jpg", ...) embedded under `key`.
    bool FromEncoded(const std::string& key, const std::vector<unsigned char>& bytes,
                     const std::string& extension, std::int32_t& texture, std::string& why);

    // The same for `width` x `height` texels of blue, green, red and alpha embedded under `key`.
    bool FromTexels(const std::string& key, std::uint32_t width, std::uint32_t height,
                    const unsigned char* bgra, std::int32_t& texture, std::string& why);

private:
    bool Known(const std::string& key, std::int32_t& texture) const;
    bool Spend(std::uint64_t pixels, const std::string& name, std::string& why);
    std::int32_t Add(const std::string& key, ModelTexture texture);
    void Unusable(const std::string& key, const std::string& warning);

    const ModelFolder& folder_;
    std::uint64_t pixelsLeft_;
    std::uint64_t budget_;
    ModelGeometry& geometry_;
    std::map<std::string, std::int32_t> made_;
};

} // namespace TAVRO::Host::Models
