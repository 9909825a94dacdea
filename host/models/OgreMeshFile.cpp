#include "host/models/ModelImportSteps.h"

#include <OgreDataStream.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>

namespace TAVRO::Host::Models {

Ogre::MeshPtr ReadOgreMeshFile(const std::string& path, const std::string& meshName,
                               const std::string& group, ImportedModel& made) {
    std::vector<unsigned char> bytes;
    if (!ReadFileBytes(path, bytes) || bytes.empty()) {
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
