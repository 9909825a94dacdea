#pragma once

// What the model reader hands back to the host: plain geometry, material settings and decoded
// texture pixels, nothing of the reader's own objects.

#include <cstdint>
#include <string>
#include <vector>

namespace TAVRO::Host::Models {

// A texture as 8-bit red, green, blue and alpha, rows top first.
struct ModelTexture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<unsigned char> rgba;
};

constexpr std::int32_t kNoTexture = -1;

struct ModelMaterial {
    // Set for a material named by an OGRE ".mesh" file: OGRE's material of that name is used when
    // OGRE has one, else OGRE's default; the settings below are then not used.
    std::string ogreName;
    float diffuse[4] = {1, 1, 1, 1};
    float ambient[4] = {1, 1, 1, 1};
    float specular[4] = {0, 0, 0, 1};
    float emissive[4] = {0, 0, 0, 1};
    float shininess = 0; // 0: none
    std::int32_t texture = kNoTexture;
};

constexpr std::uint32_t kNoMaterial = 0xffffffffu;

// One submesh: a triangle list over its own vertices.
struct ModelPart {
    std::uint32_t material = kNoMaterial;
    std::vector<float> positions; // x, y, z per vertex
    std::vector<float> normals;   // x, y, z per vertex, or none
    std::vector<float> uvs;       // u, v per vertex (top-left origin), or none
    std::vector<std::uint32_t> indices;

    std::size_t VertexCount() const { return positions.size() / 3; }
};

struct ModelGeometry {
    std::vector<ModelTexture> textures;
    std::vector<ModelMaterial> materials;
    std::vector<ModelPart> parts;
    // What the host should tell its user about a model that loads (a texture it lacks, ...).
    std::vector<std::string> warnings;
};

} // namespace TAVRO::Host::Models
