#pragma once

// The 3D drawing service, made of two parts: the drawing tree (3DDrawingTree.h: the root node
// "AppDrawingsRoot", the layers and their drawings, the current layer, the drawing index) and the
// drawing resources (3DDrawingResources.h: textures, materials, meshes, the current material).
// OGRE owns every node, object and resource; the parts hold ids and names. The operations are
// defined in one file per concern:
//   the drawing tree
//     3DDrawToolsImp.cpp      construction, the drawing root, ColourNamedObject
//     3DLayers.cpp            layers and destroying a layer's contents
//     3DDrawingLifecycle.cpp  the common creation steps, registering, destroying a drawing
//     3DNodeOperations.cpp    hide, factor, bounds, bounding boxes
//     3DTransforms.cpp        the three transforms
//     3DModelDrawing.cpp      LoadModelDrawing
//     OgreResourceCollector   what the host made for a model drawing, and its release
//   the drawing resources
//     3DTextures.cpp          textures
//     3DMaterials.cpp         materials (standard and bump path) and the render-queue rule
//     3DMeshes.cpp            meshes
//   both
//     3DBuiltDrawings.cpp     line, surface and mesh drawings, built with the resources
//     3DClearAll.cpp          ClearAll

#include "draw/3DDrawingResources.h"
#include "draw/3DDrawingTree.h"
#include "draw/ManualObjectFilling.h"
#include "draw/OgreResourceCollector.h"
#include "geom/Matrix3d.h"

#include <TAVRO/APP/DrawRecords3D.h>
#include <TAVRO/APP/I3DDrawTools.h>
#include <TAVRO/APP/IBumpMaterialProvider.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Ogre {
class Entity;
class ManualObject;
class Matrix4;
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace TAVRO::APP {
class IAppHost;
}

namespace TAVRO::APP::System {

class C3DDrawToolsImp final : public I3DDrawTools {
public:
    using DrawingRecord = DrawingTree::DrawingRecord;
    using LayerRecord = DrawingTree::LayerRecord;
    using TextureRecord = DrawingResources::TextureRecord;
    using MeshRecord = DrawingResources::MeshRecord;

    C3DDrawToolsImp();
    ~C3DDrawToolsImp() override;
    C3DDrawToolsImp(const C3DDrawToolsImp&) = delete;
    C3DDrawToolsImp& operator=(const C3DDrawToolsImp&) = delete;

    bool ColourNamedObject(std::string name, int32_t a, int32_t b, const ColourBytes* colour,
                           int32_t c) override;
    bool CreateTexture(const TextureImage* image, GUID* id) override;
    bool CreateMaterial(const MaterialDesc* desc, bool makeCurrent, GUID* id) override;
    bool SetCurrentMaterial(const GUID* id) override;
    bool CreateMeshDrawing(const GUID* meshId, const double* matrix, GUID* drawingId) override;
    bool CreateLineDrawing(const LinePath* path, GUID* id) override;
    bool CreateSurfaceDrawing(const SurfaceGeometry* geometry, GUID* id) override;
    bool LoadModelDrawing(std::string path, GUID* id) override;
    bool HasLayer(const GUID* id) override;
    bool CreateLayer(GUID* id, bool makeCurrent) override;
    bool GetCurrentLayer(GUID* id) override;
    bool SetCurrentLayer(const GUID* id) override;
    bool SetTransform(const GUID* id, const double* matrix, bool addOrigin) override;
    bool ClearAll() override;
    bool DestroyDrawing(const GUID* id) override;
    bool DestroyLayer(const GUID* id) override;
    bool DestroyTexture(const GUID* id) override;
    bool DestroyMaterial(const GUID* id) override;
    bool HideLayer(const GUID* id, bool hide) override;
    bool HideDrawing(const GUID* id, bool hide) override;
    bool SetLayerFactor(const GUID* id, double value) override;
    bool SetDrawingFactor(const GUID* id, double value) override;
    bool GetLayerBounds(const GUID* id, Point3* min, Point3* max) override;
    bool GetDrawingBounds(const GUID* id, Point3* min, Point3* max) override;
    bool ShowLayerBoundingBox(const GUID* id, bool show) override;
    bool ShowDrawingBoundingBox(const GUID* id, bool show) override;
    bool SetWorldTransform(const GUID* id, const double* matrix) override;
    bool DestroyMesh(const GUID* id) override;
    bool CreateMultiMaterialMesh(const std::vector<GUID>& materialIds,
                                 const std::vector<SurfaceGeometry>& geometries,
                                 GUID* meshId) override;
    bool CreateMesh(const SurfaceGeometry* geometry, GUID* meshId) override;
    bool CreateLineDrawingScene(const LinePath* path, GUID* id) override;
    bool CreateMeshDrawingScene(const GUID* meshId, const double* matrix, GUID* id) override;
    bool CreateSurfaceDrawingScene(const SurfaceGeometry* geometry, GUID* id) override;
    bool SetLocalTransform(const GUID* id, const double* matrix) override;

private:
    // The host's scene manager at this moment; null without a host or without a scene.
    static Ogre::SceneManager* HostSceneManager();

    // A drawing under construction: its id and node, made by BeginDrawing. Until
    // RegisterDrawing takes it, AbandonDrawing removes the node and every object attached to it.
    struct DrawingStart {
        GUID id{};
        // The text form of the id: the name of the node and of the objects made for it.
        std::string name;
        // The caller's in/out id, given `id` once the drawing is registered.
        GUID* callerId = nullptr;
        Ogre::SceneNode* layerNode = nullptr;
        Ogre::SceneNode* node = nullptr;
    };

    // The drawing root, found or made on first need; null without a scene manager or when a node
    // called "AppDrawingsRoot" exists elsewhere than directly below the scene root.
    Ogre::SceneNode* DrawingRoot();
    // The common creation steps up to the drawing node: root, current layer (and current
    // material when `needMaterial`), the in/out id checked across all layers, the layer's node,
    // the drawing node. False leaves nothing behind, the caller's id untouched.
    bool BeginDrawing(GUID* id, bool needMaterial, DrawingStart& start);
    // Inserts the finished drawing into the current layer and gives the caller its id; false,
    // nothing registered and the id untouched, when memory runs out (then AbandonDrawing).
    bool RegisterDrawing(
        const DrawingStart& start,
        std::unique_ptr<COgreResourceCollector_I3DDrawTools_DrawingsNode> collector = nullptr);
    // Undoes BeginDrawing after a later step failed.
    void AbandonDrawing(const DrawingStart& start);
    // The drawing `id` in any layer, walking the layers in key order; null when absent.
    DrawingRecord* FindDrawing(const GUID& id);
    // The node of layer `*id` (needs the drawing root), or of drawing `*id` in any layer; null
    // for a null id, an unknown id or a record without a node.
    Ogre::SceneNode* LayerNode(const GUID* id);
    Ogre::SceneNode* DrawingNode(const GUID* id);
    // The node of layer or drawing `id` (layers first), for the transforms; null when none.
    Ogre::SceneNode* FindTransformNode(const GUID* id);
    // Destroys the OGRE side of a drawing whose record was already taken out of its layer.
    bool DestroyDrawingObjects(DrawingRecord& record);
    // The same with the host's scene manager already at hand (null: false for a drawing with a
    // node).
    bool DestroyDrawingObjects(DrawingRecord& record, Ogre::SceneManager* scene);
    // Destroys every drawing of a layer and the layer's node.
    bool DestroyLayerContents(LayerRecord& layer);
    // Sets the node from a matrix in the scene's frame, narrowed to single precision once. False,
    // and the node as it was, when the host cannot split the matrix or OGRE could not hold the
    // node or anything below it where the matrix puts it (see SinglePrecisionPlacement.h).
    bool ApplyTransform(Ogre::SceneNode* node, const Geom::Matrix3d& sceneMatrix);
    bool ApplyTransform(Ogre::SceneNode* node, const Ogre::Matrix4& sceneMatrix);
    // False, with the reason on the debug channel, when the new drawing's node cannot stand
    // where it is (see SinglePrecisionPlacement.h).
    bool Placeable(const DrawingStart& start, const char* operation);

    using DrawingPlace = DrawingTree::DrawingPlace;

    // --- Materials, textures, meshes and built drawings (3DMaterials.cpp, 3DBuiltDrawings.cpp,
    // 3DMeshes.cpp) ---
    // The two ways of making a material: OGRE settings from the description, or the provider.
    bool CreateStandardMaterial(const MaterialDesc& desc, bool makeCurrent, GUID* id);
    bool CreateBumpMaterial(IBumpMaterialProvider& provider, const MaterialDesc& desc,
                            bool makeCurrent, GUID* id);
    // The current material when it is registered and OGRE knows its name; null otherwise.
    const MaterialRecord* UsableCurrentMaterial() const;
    // The render queue of objects using `material`: translucent for an opacity other than
    // exactly 1 or an alpha texture, else opaque.
    static uint8_t RenderQueueFor(const MaterialRecord& material, IAppHost& host);
    // The render queue of an entity: translucent when one of its materials is, by the rule
    // above for registered materials and by OGRE's own judgement (a blending pass) for the
    // others, such as a model's; else opaque.
    uint8_t EntityRenderQueue(const Ogre::Entity& entity, IAppHost& host) const;
    // Gives every entity at or below `node` its render queue by EntityRenderQueue.
    void QueueModelEntities(Ogre::SceneNode& node, IAppHost& host) const;
    // Appends the batched parts of `geometry` to `object` with the current material and sets
    // the object's render queue from it; false, with the object untouched, without a usable
    // current material or host, and false, the object to be destroyed, for a position that
    // single precision cannot hold in the scene's frame or a triangle naming a vertex its part
    // does not have.
    bool FillSurfaces(Ogre::ManualObject& object, const SurfaceGeometry& geometry,
                      PointFrame frame);
    // The shared work of the world (`world` true) and scene variants.
    bool BuildLineDrawing(const LinePath* path, GUID* id, bool world);
    bool BuildSurfaceDrawing(const SurfaceGeometry* geometry, GUID* id, bool world);
    bool BuildMeshDrawing(const GUID* meshId, const double* matrix, GUID* id, bool world);
    // A mesh from one geometry per material (`materialIds` null: all with the current one).
    bool BuildMesh(const std::vector<const SurfaceGeometry*>& geometries,
                   const std::vector<GUID>* materialIds, GUID* meshId);
    // --- end of materials, textures, meshes and built drawings ---

    DrawingTree tree_;
    DrawingResources resources_;
};

} // namespace TAVRO::APP::System
