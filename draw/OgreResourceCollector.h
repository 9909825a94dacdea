#pragma once

#include <TAVRO/APP/IOgreResourceCollector.h>

#include <string>
#include <vector>

namespace TAVRO::APP::System {

// The collector a model drawing keeps: the host lists here every OGRE object and resource it
// makes while it loads the model, and ReleaseRecorded removes exactly those when the drawing is
// destroyed. The lists keep call order and duplicates; the destructor frees the lists and
// touches no OGRE object.
class COgreResourceCollector_I3DDrawTools_DrawingsNode final : public IOgreResourceCollector {
public:
    void AddBillboardSet(Ogre::BillboardSet* set) override;
    void AddTextureName(std::string name) override;
    void AddManualObject(Ogre::ManualObject* object) override;
    void AddSecondTextureName(std::string name) override;
    void AddEarlyManualObject(Ogre::ManualObject* object) override;
    void AddEntity(Ogre::Entity* entity) override;
    void AddMaterialName(std::string name) override;
    void AddMeshName(std::string name) override;

    // Destroys the recorded objects with the host's scene manager and removes the recorded
    // resources from their managers, in this order: early manual objects, billboard sets,
    // manual objects (each detached first; one whose detaching throws is left alone), meshes,
    // entities, materials, textures, second textures. Each OGRE call is guarded on its own: an
    // exception makes the result false and the next entry is still processed. Materials and
    // textures OGRE no longer has are passed over. Every list is empty afterwards, whatever the
    // result; without a host scene manager nothing is released and the result is false.
    bool ReleaseRecorded();

    // What is recorded now, for inspection.
    const std::vector<Ogre::BillboardSet*>& BillboardSets() const { return billboardSets_; }
    const std::vector<std::string>& TextureNames() const { return textureNames_; }
    const std::vector<Ogre::ManualObject*>& ManualObjects() const { return manualObjects_; }
    const std::vector<std::string>& SecondTextureNames() const { return secondTextureNames_; }
    const std::vector<Ogre::ManualObject*>& EarlyManualObjects() const {
        return earlyManualObjects_;
    }
    const std::vector<Ogre::Entity*>& Entities() const { return entities_; }
    const std::vector<std::string>& MaterialNames() const { return materialNames_; }
    const std::vector<std::string>& MeshNames() const { return meshNames_; }

private:
    void Clear();

    std::vector<Ogre::BillboardSet*> billboardSets_;
    std::vector<std::string> textureNames_;
    std::vector<Ogre::ManualObject*> manualObjects_;
    std::vector<std::string> secondTextureNames_;
    std::vector<Ogre::ManualObject*> earlyManualObjects_;
    std::vector<Ogre::Entity*> entities_;
    std::vector<std::string> materialNames_;
    std::vector<std::string> meshNames_;
};

} // namespace TAVRO::APP::System
