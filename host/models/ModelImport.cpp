/*
 * Loads a model file into an OGRE scene as one mesh with one entity on the given node. ImportModel
 * checks the extension, gets a reply from RunModelReader, has ReadReply check it, and only then
 * lets BuildModel create OGRE resources: textures, then the materials that use them, then one mesh
 * section per part. ImportedModel is the running list of what was created, filled as the work goes
 * on. RemoveImported uses that list to undo a load that stops half way or to take away a finished
 * one.
 */
#include "host/models/ModelImport.h"

#include "host/materials/TextureFromPixels.h"
#include "host/models/GeometryStream.h"
#include "host/models/ModelImportSteps.h"
#include "host/models/ReaderProcess.h"

#include <TAVRO/PLATFORM/Guid.h>

#include <OgreEntity.h>
#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace TAVRO::Host::Models {
namespace {

// Entries are lower case with their dot, the form ImportModel looks up: "Car.OBJ" is found as
// ".obj", and a path without an extension is refused.
const std::set<std::string>& ModelExtensions() {
    static const std::set<std::string> extensions = {".mesh", ".obj", ".gltf", ".glb",
                                                     ".ply",  ".stl", ".dae"};
    return extensions;
}

// Swallows exceptions so that one removal that fails does not keep RemoveImported from the rest.
template <class Call> void Guarded(Call&& call) {
    try {
        call();
    } catch (...) {
    }
}

Ogre::ColourValue Colour(const float (&channels)[4]) {
    return Ogre::ColourValue(channels[0], channels[1], channels[2], channels[3]);
}

// The pixels of `rgba` (red, green, blue, alpha bytes) as the numbers 0xAARRGGBB.
std::vector<uint32_t> PixelNumbers(const std::vector<unsigned char>& rgba) {
    std::vector<uint32_t> pixels(rgba.size() / 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const unsigned char* p = &rgba[4 * i];
        // Bytes 10, 20, 30, ff (hex) become 0xff102030: alpha moves to the top and red, green,
        // blue follow.
        pixels[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    return pixels;
}

// The OGRE texture `name` from `texture`, with every mip level made on the CPU as for the
// drawing service's textures (so a model renders to the same bytes in every run); its pixels go
// as soon as they are copied. False, with no texture and the reason in `error`, when OGRE
// refuses it.
bool MakeTexture(ModelTexture& texture, const std::string& name, const std::string& group,
                 std::string& error) {
    // ReadReply limits only the total number of pixels, so a very long, thin texture can pass
    // there and is caught here.
    if (texture.width > uint32_t(kMaxTextureSide) || texture.height > uint32_t(kMaxTextureSide)) {
        error = "it is larger than " + std::to_string(kMaxTextureSide) + " pixels a side";
        texture.rgba = std::vector<unsigned char>();
        return false;
    }
    const std::vector<uint32_t> pixels = PixelNumbers(texture.rgba);
    // Assigning a new vector gives the memory back, which clear() need not do; `pixels` is then
    // the only copy held while OGRE makes the texture.
    texture.rgba = std::vector<unsigned char>();
    return MakeTextureFromPixels(name, group, pixels, static_cast<int32_t>(texture.width),
                                 static_cast<int32_t>(texture.height), TextureMipmaps::kFull,
                                 error) != nullptr;
}

// The name of the OGRE material for `material`, made under `name` unless OGRE's own is named.
std::string MakeMaterial(const ModelMaterial& material, const std::string& name,
                         const std::vector<std::string>& textures, const std::string& group,
                         ImportedModel& made) {
    // These names are not added to `made`, because the materials belong to OGRE or others and
    // RemoveImported must leave them alone. "BaseWhite" is OGRE's built-in material.
    if (!material.ogreName.empty()) {
        return Ogre::MaterialManager::getSingleton().resourceExists(material.ogreName)
                   ? material.ogreName
                   : std::string("BaseWhite");
    }
    Ogre::MaterialPtr made_material = Ogre::MaterialManager::getSingleton().create(name, group);
    // Listed at once, so a throw in the settings below still leaves the material removable.
    made.materials.push_back(name);
    Ogre::Pass* pass = made_material->getTechnique(0)->getPass(0);
    // Clamped before the transparency test: 1.2 counts as opaque, 0.5 turns blending on.
    const float alpha = std::clamp(material.diffuse[3], 0.0f, 1.0f);
    Ogre::ColourValue diffuse = Colour(material.diffuse);
    diffuse.a = alpha;
    pass->setDiffuse(diffuse);
    pass->setAmbient(Colour(material.ambient));
    pass->setSpecular(Colour(material.specular));
    pass->setSelfIllumination(Colour(material.emissive));
    if (material.shininess > 0.0f) {
        pass->setShininess(std::min(material.shininess, 128.0f));
    }
    if (alpha < 1.0f) {
        pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
        // Without this, a see-through surface could hide things behind it that are drawn after it.
        pass->setDepthWriteEnabled(false);
    }
    // kNoTexture is tested first because -1 must not index the vector. An empty name marks a
    // texture OGRE refused, and the material then keeps its colours only.
    if (material.texture != kNoTexture && !textures[material.texture].empty()) {
        pass->createTextureUnitState(textures[material.texture]);
    }
    return name;
}

// Adds one part as one section. Each section has its own vertices, so the part's indices, which
// start at 0, can be passed on unchanged.
void AddSection(Ogre::ManualObject& object, const ModelPart& part, const std::string& material,
                const std::string& group) {
    object.begin(material, Ogre::RenderOperation::OT_TRIANGLE_LIST, group);
    const std::size_t count = part.VertexCount();
    object.estimateVertexCount(count);
    object.estimateIndexCount(part.indices.size());
    for (std::size_t i = 0; i < count; ++i) {
        // position() starts a new vertex, and the normal and texture coordinate calls after it
        // apply to that vertex, so it has to come first.
        object.position(part.positions[3 * i], part.positions[3 * i + 1],
                        part.positions[3 * i + 2]);
        if (!part.normals.empty()) {
            object.normal(part.normals[3 * i], part.normals[3 * i + 1], part.normals[3 * i + 2]);
        }
        if (!part.uvs.empty()) {
            object.textureCoord(part.uvs[2 * i], part.uvs[2 * i + 1]);
        }
    }
    // i + 2 stays in range because ReadPart refuses index counts that are not a multiple of 3.
    for (std::size_t i = 0; i < part.indices.size(); i += 3) {
        object.triangle(part.indices[i], part.indices[i + 1], part.indices[i + 2]);
    }
    object.end();
}

// The OGRE mesh `meshName` with the textures, materials and submeshes of `geometry`, every name
// added to `made`; warnings for textures OGRE refuses go to `report`.
void BuildModel(Ogre::SceneManager& scene, ModelGeometry& geometry, const std::string& prefix,
                const std::string& meshName, const std::string& group, ImportedModel& made,
                ImportReport& report) {
    // Runs parallel to geometry.textures. A refused texture keeps its slot with an empty name, so
    // the numbers in the materials still point at the right entries.
    std::vector<std::string> textures(geometry.textures.size());
    for (std::size_t t = 0; t < geometry.textures.size(); ++t) {
        const std::string name = prefix + "texture/" + std::to_string(t);
        std::string why;
        if (MakeTexture(geometry.textures[t], name, group, why)) {
            made.textures.push_back(name);
            textures[t] = name;
        } else {
            report.warnings.push_back("texture " + std::to_string(t) + " cannot be made (" + why +
                                      "): its materials stay untextured");
        }
    }
    // Filled in the order of geometry.materials, so a part's material number indexes it directly.
    std::vector<std::string> materials;
    for (std::size_t m = 0; m < geometry.materials.size(); ++m) {
        materials.push_back(MakeMaterial(geometry.materials[m],
                                         prefix + "material/" + std::to_string(m), textures, group,
                                         made));
    }
    // The sections of a manual object become the submeshes of the mesh; the object itself is
    // only the builder and goes again.
    Ogre::ManualObject* builder = scene.createManualObject(prefix + "builder");
    try {
        for (const ModelPart& part : geometry.parts) {
            AddSection(*builder, part,
                       part.material == kNoMaterial ? std::string("BaseWhite")
                                                    : materials[part.material],
                       group);
        }
        // Listed before the conversion, so a mesh left behind by a throw is still removed. With no
        // parts there are no sections, and OGRE throws here.
        made.meshes.push_back(meshName);
        builder->convertToMesh(meshName, group);
    } catch (...) {
        // The builder is not in `made`, so RemoveImported would miss it; it has to be destroyed on
        // this path as well as on the normal one.
        scene.destroyManualObject(builder);
        throw;
    }
    scene.destroyManualObject(builder);
}

} // namespace

// On false, `report.failure` holds the reason and `made` is empty. `made` is overwritten at the
// start, so a model it still lists must be removed first or its names are lost.
bool ImportModel(Ogre::SceneManager& scene, Ogre::SceneNode& node, const std::string& path,
                 const std::string& group, ImportedModel& made, ImportReport& report,
                 const ReaderLimits& limits) {
    made = ImportedModel{};
    report = ImportReport{};
    const std::string extension = AsciiLower(std::filesystem::path(path).extension().string());
    if (ModelExtensions().count(extension) == 0) {
        report.failure = "\"" + extension + "\" is not a model format the host reads";
        return false;
    }
    std::vector<unsigned char> reply;
    if (!RunModelReader(path, limits, reply, report.failure)) {
        return false;
    }
    ModelGeometry geometry;
    const ReplyKind kind = ReadReply(reply, limits.texturePixels, geometry, report.failure);
    // The geometry holds its own copy by now, so the reply's memory is released before OGRE needs
    // more.
    reply = std::vector<unsigned char>();
    if (kind != ReplyKind::Geometry) {
        return false;
    }
    report.warnings = geometry.warnings;
    // One name stem per load keeps the names of two loads of one file apart.
    const std::string prefix = "Model" + Platform::GuidToString(Platform::NewGuid()) + "/";
    const std::string meshName = prefix + "mesh";
    try {
        BuildModel(scene, geometry, prefix, meshName, group, made, report);
        Ogre::Entity* entity = scene.createEntity(prefix + "entity", meshName, group);
        // Listed before it is attached, so a throw from attachObject still leads to its removal.
        made.entities.push_back(entity);
        node.attachObject(entity);
        return true;
    } catch (const Ogre::Exception& error) {
        report.failure = "OGRE refused the model: " + error.getDescription();
    } catch (const std::exception& error) {
        report.failure = std::string("OGRE refused the model: ") + error.what();
    }
    // Reached only after one of the handlers above; success has already returned.
    RemoveImported(scene, made);
    return false;
}

// Users go before what they use: entities, then meshes, then materials, then textures. The list is
// emptied at the end, so a second call does nothing.
void RemoveImported(Ogre::SceneManager& scene, ImportedModel& made) {
    for (Ogre::Entity* entity : made.entities) {
        Guarded([&] {
            entity->detachFromParent();
            scene.destroyEntity(entity);
        });
    }
    for (const std::string& name : made.meshes) {
        Guarded([&] {
            Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
            // A mesh made but never loaded (no entity was made of it) has submeshes that OGRE's
            // unloading passes over: they go here.
            Ogre::MeshPtr mesh = meshes.getByName(name);
            if (mesh && !mesh->isLoaded()) {
                // Index 0 each time, since the remaining submeshes move down as one is destroyed.
                while (mesh->getNumSubMeshes() > 0) {
                    mesh->destroySubMesh(0);
                }
            }
            // Lets go of the local reference first, so that it does not keep the mesh alive past
            // its removal.
            mesh.reset();
            meshes.remove(name);
        });
    }
    for (const std::string& name : made.materials) {
        Guarded([&] { Ogre::MaterialManager::getSingleton().remove(name); });
    }
    for (const std::string& name : made.textures) {
        Guarded([&] { Ogre::TextureManager::getSingleton().remove(name); });
    }
    made = ImportedModel{};
}

} // namespace TAVRO::Host::Models
