// The host's import of an OGRE ".mesh" file on any bytes: the bytes are a model file in a folder
// of its own, read by the model reader program through the model folder's gate, its reply checked
// and built into an OGRE mesh and entity, then taken away again. A reader that crashes or goes
// past its limits only fails the load; the host's side must survive every reply.

#include "HeadlessOgre.h"

#include "host/models/ModelImport.h"

#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneNode.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The folder of the input file; removed when the fuzzer exits.
struct InputFolder {
    InputFolder() {
        char name[] = "/tmp/tavro-fuzz-mesh-XXXXXX";
        folder = mkdtemp(name) != nullptr ? std::string(name) : std::string();
    }
    ~InputFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
};

const std::string& InputPath() {
    static InputFolder input;
    static const std::string path = input.folder + "/input.mesh";
    return path;
}

bool WriteInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!WriteInput(data, size)) {
        return 0;
    }
    Ogre::SceneManager& scene = fuzz::HeadlessScene();
    Ogre::SceneNode* node = scene.getRootSceneNode()->createChildSceneNode();
    TAVRO::Host::Models::ImportedModel made;
    TAVRO::Host::Models::ImportReport report;
    TAVRO::Host::Models::ReaderLimits limits;
    limits.seconds = 10;
    limits.memoryMiB = 1024;
    if (TAVRO::Host::Models::ImportModel(scene, *node, InputPath(),
                                         Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME,
                                         made, report, limits)) {
        const Ogre::AxisAlignedBox& bounds = made.entities.at(0)->getMesh()->getBounds();
        if (bounds.isNull() || bounds.isInfinite()) {
            std::abort();
        }
    } else if (report.failure.empty()) {
        std::abort();
    }
    TAVRO::Host::Models::RemoveImported(scene, made);
    scene.destroySceneNode(node);
    return 0;
}
