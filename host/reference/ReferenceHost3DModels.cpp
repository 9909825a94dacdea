#include "host/reference/ReferenceHost.h"

#include "host/models/ModelImport.h"
#include "host/reference/HostOutput.h"

#include <TAVRO/APP/IOgreResourceCollector.h>

#include <OgreEntity.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <filesystem>

// Model files in 3D drawings: finding the file, loading it under a drawing's node, and the
// collector that records what a load makes.

namespace TAVRO::Host {
namespace {

bool IsFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

// Slot 66. An absolute path as it stands; a relative one against the folder of the project file
// of this run, then the program plug-in directory. False when no such file exists.
bool CReferenceHost::ResolveModelPath(const std::string& path, std::string& resolved) {
    if (path.empty()) {
        return false;
    }
    const std::filesystem::path given(path);
    std::vector<std::filesystem::path> candidates;
    if (given.is_absolute()) {
        candidates.push_back(given);
    } else {
        if (!projectFilePath_.empty()) {
            candidates.push_back(std::filesystem::path(projectFilePath_).parent_path() / given);
        }
        if (!settings_.appDirectory.empty()) {
            candidates.push_back(std::filesystem::path(settings_.appDirectory) / given);
        }
    }
    std::string looked;
    for (const std::filesystem::path& candidate : candidates) {
        if (IsFile(candidate)) {
            resolved = candidate.lexically_normal().string();
            return true;
        }
        looked += (looked.empty() ? "" : ", ") + candidate.lexically_normal().string();
    }
    HostComplains("model \"" + path + "\": no such file" +
                  (looked.empty() ? std::string() : " (looked for " + looked + ")"));
    return false;
}

// Slot 75. Loads the model file `resolved` (see Models::ImportModel for the formats) as one
// entity attached to `node`, and records the entity, mesh, materials and textures it made in the
// current collector. False, with nothing left behind, for a file that cannot be read or a node
// of another scene; the host's output then names the file and says why, and a model that loads
// without something it names (a texture) is warned about.
bool CReferenceHost::LoadModelIntoNode(const std::string&, const std::string& resolved,
                                       Ogre::SceneNode* node, int32_t) {
    Ogre::SceneManager* scene = scene_.sceneManager;
    if (scene == nullptr || node == nullptr || node->getCreator() != scene) {
        return false;
    }
    Models::ImportedModel made;
    Models::ImportReport report;
    const bool loaded =
        Models::ImportModel(*scene, *node, resolved,
                            Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, made, report);
    for (const std::string& warning : report.warnings) {
        HostSays("warning: model \"" + resolved + "\": " + OneLine(warning));
    }
    if (!loaded) {
        HostComplains("model \"" + resolved + "\" cannot be loaded: " + OneLine(report.failure));
        return false;
    }
    if (collector_ != nullptr) {
        for (Ogre::Entity* entity : made.entities) {
            collector_->AddEntity(entity);
        }
        for (const std::string& mesh : made.meshes) {
            collector_->AddMeshName(mesh);
        }
        for (const std::string& material : made.materials) {
            collector_->AddMaterialName(material);
        }
        for (const std::string& texture : made.textures) {
            collector_->AddTextureName(texture);
        }
    }
    return true;
}

// Slot 83. Keeps the collector that model loads record into.
void CReferenceHost::SetResourceCollector(System::IOgreResourceCollector* collector) {
    collector_ = collector;
}

// Slot 84. The collector last set, or null.
System::IOgreResourceCollector* CReferenceHost::GetResourceCollector() {
    return collector_;
}

} // namespace TAVRO::Host
