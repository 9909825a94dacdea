/*
 * Makes, selects and destroys the materials in resources_.materials and picks the render queue
 * that suits them. CreateMaterial sends a description either to a bump material provider or to
 * OGRE's material manager. A standard material's OGRE name is its id as text, and
 * EntityRenderQueue relies on such names to get from an OGRE material back to its record. A
 * texture has to be registered before a material that uses it. The current material is only an id,
 * so UsableCurrentMaterial checks it again at each use.
 */
#include "draw/3DDrawToolsImp.h"

#include "draw/BumpMaterialProviderLookup.h"
#include "draw/MaterialSettings.h"
#include "draw/RegistryIds.h"
#include "services/Services.h"

#include <TAVRO/APP/IAppHost.h>

#include <OgreEntity.h>
#include <OgreMaterial.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSubEntity.h>
#include <OgreTextureManager.h>

namespace TAVRO::APP::System {

bool C3DDrawToolsImp::CreateMaterial(const MaterialDesc* desc, bool makeCurrent, GUID* id) {
    if (desc == nullptr || id == nullptr) {
        return false;
    }
    // Without a provider, a description of kind 3 goes down the standard path like the other
    // kinds.
    if (desc->kind == 3) {
        if (IBumpMaterialProvider* provider = FindBumpMaterialProvider()) {
            return CreateBumpMaterial(*provider, *desc, makeCurrent, id);
        }
    }
    return CreateStandardMaterial(*desc, makeCurrent, id);
}

bool C3DDrawToolsImp::CreateStandardMaterial(const MaterialDesc& desc, bool makeCurrent, GUID* id) {
    Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr();
    Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr();
    if (materials == nullptr || textures == nullptr) {
        return false;
    }
    std::string textureName;
    // The texture is looked up before ClaimRegistryId is handed the caller's id, so a refusal over
    // a missing texture leaves *id untouched. Being registered is not enough: OGRE must still hold
    // the texture under its recorded name.
    if (MaterialUsesTexture(desc)) {
        const auto texture = resources_.textures.find(desc.textureId);
        if (texture == resources_.textures.end() ||
            !textures->resourceExists(texture->second.ogreName)) {
            return false;
        }
        textureName = texture->second.ogreName;
    }
    if (!ClaimRegistryId(resources_.materials, id)) {
        return false;
    }
    const std::string name = Platform::GuidToString(*id);
    const std::string& group = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
    if (materials->resourceExists(name)) {
        // A material of that name that OGRE still holds keeps its own settings.
        materials->load(name, group);
    } else {
        IAppHost* host = Services::CurrentHost();
        if (host == nullptr) {
            return false;
        }
        // Read before the material is created, so that an exception from the host leaves no empty
        // material behind.
        const Ogre::CullingMode culling = host->GetCullingMode();
        Ogre::MaterialPtr material = materials->create(name, group);
        if (!material) {
            return false;
        }
        bool made = false;
        // Loading belongs to the guarded part: a material that was set up but throws while loading
        // is removed as well. The exception still reaches the caller once the name is free again.
        try {
            made = ApplyMaterialSettings(*material, desc, culling, textureName);
            if (made) {
                material->load();
            }
        } catch (...) {
            material.reset();
            materials->remove(name, group);
            throw;
        }
        if (!made) {
            // A half-made material left under this name would be taken as it is by the next
            // CreateMaterial with the same id.
            material.reset();
            materials->remove(name, group);
            return false;
        }
    }
    // Registered last, so no earlier return leaves a record without a finished material.
    resources_.materials[*id] = MaterialRecord{*id, name, desc};
    if (makeCurrent) {
        resources_.currentMaterial = *id;
    }
    return true;
}

bool C3DDrawToolsImp::CreateBumpMaterial(IBumpMaterialProvider& provider, const MaterialDesc& desc,
                                         bool makeCurrent, GUID* id) {
    // A bump material needs a registered texture in every case; MaterialUsesTexture is not asked
    // here.
    if (resources_.textures.find(desc.textureId) == resources_.textures.end()) {
        return false;
    }
    if (!ClaimRegistryId(resources_.materials, id)) {
        return false;
    }
    // The provider works with this local record, which moves into the registry only once the
    // provider has succeeded. A refusal therefore leaves no entry.
    MaterialRecord record{*id, Platform::GuidToString(*id), desc};
    record.desc.kind = 3;
    if (!provider.CreateBumpMaterial(&record, record.ogreName)) {
        return false;
    }
    resources_.materials[*id] = std::move(record);
    if (makeCurrent) {
        resources_.currentMaterial = *id;
    }
    return true;
}

// Only the registry is checked here. Whether OGRE still holds the material is decided later, in
// UsableCurrentMaterial, so a successful call does not promise a usable material.
bool C3DDrawToolsImp::SetCurrentMaterial(const GUID* id) {
    if (id == nullptr || resources_.materials.find(*id) == resources_.materials.end()) {
        return false;
    }
    resources_.currentMaterial = *id;
    return true;
}

bool C3DDrawToolsImp::DestroyMaterial(const GUID* id) {
    // This has to come before Remove, which erases the record the count looks for. The selection
    // is cleared even when Remove then answers false because OGRE has already lost the material.
    if (id != nullptr && resources_.currentMaterial == *id &&
        resources_.materials.count(*id) != 0) {
        resources_.currentMaterial = Platform::kNullGuid;
    }
    return DrawingResources::Remove(resources_.materials, id,
                                    Ogre::MaterialManager::getSingletonPtr());
}

// Null when no material is selected, when the selected id is no longer registered, or when OGRE
// has dropped the resource. The pointer leads into the registry's map and holds until that record
// is erased; adding other materials does not move it.
const MaterialRecord* C3DDrawToolsImp::UsableCurrentMaterial() const {
    const auto found = resources_.materials.find(resources_.currentMaterial);
    if (Platform::IsNullGuid(resources_.currentMaterial) || found == resources_.materials.end()) {
        return nullptr;
    }
    Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr();
    if (materials == nullptr || !materials->resourceExists(found->second.ogreName)) {
        return nullptr;
    }
    return &found->second;
}

uint8_t C3DDrawToolsImp::RenderQueueFor(const MaterialRecord& material, IAppHost& host) {
    // Only an opacity of exactly 1 without an alpha texture counts as opaque: 0.99 is translucent,
    // and so is 1 with an alpha texture.
    const bool translucent = material.desc.opacity != 1.0f || material.desc.alphaTexture;
    return translucent ? host.GetTranslucentRenderQueue() : host.GetOpaqueRenderQueue();
}

// An entity has one queue for all its parts, so the first translucent part decides: with parts
// opaque, translucent, opaque the loop returns at the second. Parts without a material are passed
// over, and an entity with no translucent part gets the opaque queue.
uint8_t C3DDrawToolsImp::EntityRenderQueue(const Ogre::Entity& entity, IAppHost& host) const {
    for (const Ogre::SubEntity* sub : entity.getSubEntities()) {
        const Ogre::MaterialPtr& ogreMaterial = sub->getMaterial();
        if (!ogreMaterial) {
            continue;
        }
        GUID id{};
        // A name that is no GUID, or one that is not registered, belongs to a material made
        // elsewhere; OGRE's own transparency flag then decides.
        const auto registered = Platform::GuidFromString(ogreMaterial->getName(), id)
                                    ? resources_.materials.find(id)
                                    : resources_.materials.end();
        // Should the host use one number for both queues, each registered material counts as
        // translucent here, which does no harm since both returns then give that number.
        const bool translucent =
            registered != resources_.materials.end()
                ? RenderQueueFor(registered->second, host) == host.GetTranslucentRenderQueue()
                : ogreMaterial->isTransparent();
        if (translucent) {
            return host.GetTranslucentRenderQueue();
        }
    }
    return host.GetOpaqueRenderQueue();
}

} // namespace TAVRO::APP::System
