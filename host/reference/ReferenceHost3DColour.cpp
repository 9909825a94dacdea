#include "host/reference/ReferenceHost.h"

#include <OgreEntity.h>
#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>

#include <cstdio>
#include <vector>

// Colouring named scene items for I3DDrawTools::ColourNamedObject. The item called `name` is an
// entity, else a manual object, else a scene node standing for every entity and manual object
// attached at or below it. The three values mean, in this host:
//   a: the part to colour, the index of a sub-entity or manual-object section; negative for all
//      parts (an index beyond an item's parts makes the slot fail);
//   b: non-zero keeps the colour lit by the scene's lights, 0 shows it flat (lighting off);
//   c: not used.
// Each colour is one shared material, made on first use and kept for later items.

namespace TAVRO::Host {
namespace {

// Walks OGRE's own lists: their counting accessors cut the count to 16 bits, which skipped every
// item of a node holding 65,536 or more.
void CollectItems(Ogre::SceneNode& node, std::vector<Ogre::MovableObject*>& items) {
    for (Ogre::MovableObject* object : node.getAttachedObjects()) {
        const Ogre::String& type = object->getMovableType();
        if (type == "Entity" || type == "ManualObject") {
            items.push_back(object);
        }
    }
    for (Ogre::Node* child : node.getChildren()) {
        if (auto* scene = dynamic_cast<Ogre::SceneNode*>(child)) {
            CollectItems(*scene, items);
        }
    }
}

std::vector<Ogre::MovableObject*> NamedItems(Ogre::SceneManager& scene, const std::string& name) {
    std::vector<Ogre::MovableObject*> items;
    if (name.empty()) {
        return items;
    }
    if (scene.hasEntity(name)) {
        items.push_back(scene.getEntity(name));
    } else if (scene.hasManualObject(name)) {
        items.push_back(scene.getManualObject(name));
    } else if (scene.hasSceneNode(name)) {
        CollectItems(*scene.getSceneNode(name), items);
    }
    return items;
}

// The shared material of one colour, lit or flat, blended when `blend`.
std::string ColourMaterial(const System::ColourBytes& colour, bool lit, bool blend) {
    char name[64];
    std::snprintf(name, sizeof name, "AppHostColour/%02X%02X%02X%02X/%s", colour.red, colour.green,
                  colour.blue, blend ? colour.alpha : 255u, lit ? "lit" : "flat");
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    if (materials.resourceExists(name)) {
        return name;
    }
    Ogre::MaterialPtr material =
        materials.create(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    const Ogre::ColourValue value(colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f,
                                  blend ? colour.alpha / 255.0f : 1.0f);
    pass->setDiffuse(value);
    pass->setAmbient(value);
    pass->setLightingEnabled(lit);
    if (!lit) {
        pass->setSelfIllumination(value);
    }
    if (blend) {
        pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
        pass->setDepthWriteEnabled(false);
    }
    return name;
}

bool SetPartMaterial(Ogre::MovableObject& item, int32_t part, const std::string& material) {
    if (auto* entity = dynamic_cast<Ogre::Entity*>(&item)) {
        const unsigned count = entity->getNumSubEntities();
        if (part >= 0 && static_cast<unsigned>(part) >= count) {
            return false;
        }
        for (unsigned i = 0; i < count; ++i) {
            if (part < 0 || static_cast<unsigned>(part) == i) {
                entity->getSubEntity(i)->setMaterialName(material);
            }
        }
        return true;
    }
    if (auto* object = dynamic_cast<Ogre::ManualObject*>(&item)) {
        const size_t count = object->getSections().size();
        if (part >= 0 && static_cast<size_t>(part) >= count) {
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            if (part < 0 || static_cast<size_t>(part) == i) {
                object->setMaterialName(i, material);
            }
        }
        return true;
    }
    return false;
}

bool ColourItems(Ogre::SceneManager* scene, const std::string& name, int32_t part, int32_t lit,
                 const System::ColourBytes* colour, bool translucent) {
    if (scene == nullptr || colour == nullptr) {
        return false;
    }
    const std::vector<Ogre::MovableObject*> items = NamedItems(*scene, name);
    if (items.empty()) {
        return false;
    }
    const std::string material =
        ColourMaterial(*colour, lit != 0, translucent && colour->alpha < 255);
    bool result = true;
    for (Ogre::MovableObject* item : items) {
        result = SetPartMaterial(*item, part, material) && result;
    }
    return result;
}

} // namespace

// Slot 50. Colours the named item (see above) with the colour, blended by its alpha.
bool CReferenceHost::ColourNamedItemTranslucent(std::string name, int32_t a, int32_t b,
                                                const System::ColourBytes* colour, int32_t) {
    return ColourItems(scene_.sceneManager, name, a, b, colour, true);
}

// Slot 51. Colours the named item (see above) with the colour, opaque whatever its alpha.
bool CReferenceHost::ColourNamedItemOpaque(std::string name, int32_t a, int32_t b,
                                           const System::ColourBytes* colour, int32_t) {
    return ColourItems(scene_.sceneManager, name, a, b, colour, false);
}

} // namespace TAVRO::Host
