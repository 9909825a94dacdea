/*
 * Picks the reader for a model file by its extension: OGRE's for ".mesh", Assimp's for the listed
 * formats, a refusal for others. Both get the resolved path and the folder it lies in, and only
 * the Assimp branch takes a texture set.
 */
#include "host/models/reader/ModelReading.h"

#include "host/models/ModelImportSteps.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace TAVRO::Host::Models {

bool ReadModelFile(const std::string& path, const ReaderLimits& limits, ModelGeometry& geometry,
                   std::string& why) {
    char real[PATH_MAX];
    if (realpath(path.c_str(), real) == nullptr) {
        why = "the file cannot be found";
        return false;
    }
    // The model's folder is where the file itself lies, its links resolved.
    const ModelFolder folder(std::filesystem::path(real).parent_path().string());
    // Taken from the path as given, not from the file a link leads to.
    const std::string extension = AsciiLower(std::filesystem::path(path).extension().string());
    if (extension == ".mesh") {
        return ReadOgreMeshModel(folder, real, geometry, why);
    }
    static const std::set<std::string> byAssimp = {".obj", ".gltf", ".glb", ".ply", ".stl", ".dae"};
    if (byAssimp.count(extension) == 0) {
        why = "\"" + extension + "\" is not a model format the host reads";
        return false;
    }
    TextureSet textures(folder, limits.texturePixels, geometry);
    return ReadAssimpModel(folder, real, textures, geometry, why);
}

} // namespace TAVRO::Host::Models
