#pragma once

#include <TAVRO/APP/ColourRecords.h>
#include <TAVRO/APP/DrawRecords3D.h>
#include <TAVRO/APP/Forward.h>
#include <TAVRO/APP/Point3.h>

#include <string>
#include <vector>

namespace TAVRO::APP::System {

// The 3D drawing service, entry 5 of the service table: plug-ins' own content in the host's
// OGRE scene. Drawings are grouped in layers; each layer and each drawing is a scene node below
// the node "AppDrawingsRoot". New line, surface and mesh drawings go into the current layer and
// use the current material; textures, materials and meshes are registered for reuse. OGRE
// objects are named by the registry form of their GUID.
//
// Ids: every GUID passes by pointer. The id of a creating operation is in/out: a null GUID asks
// for a new id, written back into the caller's variable; any other id must not be in use yet
// (for drawings: in any layer), else the operation fails. Layer and drawing nodes are named by
// their ids, so a layer cannot take the id of a drawing, nor a drawing the id of a layer.
//
// Frames (see docs/coordinates.md): world coordinates are the plug-in's own, in double
// precision; the scene frame is OGRE's, world point + the scene origin (IScene::GetSceneOrigin),
// in single precision; a node's local frame is relative to its parent (a drawing's layer). Each
// operation below says which it takes. The origin's algebra is done in double precision and
// narrowed once, in the scene frame.
//
// Matrices are 16 doubles in row order (translation in the fourth element of the first three
// rows). Every operation returns false on failure and leaves the registries and OGRE unchanged
// (the scene origin excepted: a world drawing refused after the host fitted the origin to its
// first point leaves the origin fitted); without a host or without a scene, every operation that
// needs the scene fails. No OGRE
// exception leaves an operation: when OGRE refuses (a name it already holds, a mesh of nothing)
// the operation answers false, leaves nothing behind and says why on the debug channel
// (Platform::WriteDebugText).
//
// What single precision cannot carry: no node, entity or manual object ever gets a derived
// position, scale or orientation (its own composed with its parents') that is not a finite
// single-precision number, and no bounding box is made from values whose result, in its own
// frame or carried into the scene, would overflow single precision. An operation that would
// produce one answers false and changes nothing: a coordinate that is not a number, infinite or
// beyond single precision in the scene frame; a matrix OGRE cannot split into translation, scale
// and rotation (a zero linear part, a zero or parallel column, a column of length 1e-45 or
// 2e19); a transform or factor whose product with the parents' overflows (a layer at 1e20
// holding a drawing at 1e20) or whose translation in a flattened layer divides by zero; a
// drawing, mesh or model spanning more than single precision (vertices at -3e38 and 3e38).
class I3DDrawTools {
public:
    virtual ~I3DDrawTools() = default;

    // Has the host colour the scene items called `name` with `*colour`; a colour with alpha
    // below 255 takes the host's translucent path. `a`, `b` and `c` are passed through. The
    // host's answer. No registry is touched.
    virtual bool ColourNamedObject(std::string name, int32_t a, int32_t b,
                                   const ColourBytes* colour, int32_t c) = 0;

    // Makes an OGRE texture from the pixels of `*image` and registers it under `*id`. False when
    // the image is empty, its width or height is not positive (-2 x -2 with four pixels too),
    // width x height differs from the number of pixels, the id is taken, or the host cannot make
    // the texture.
    virtual bool CreateTexture(const TextureImage* image, GUID* id) = 0;

    // Makes an OGRE material from `*desc` (see MaterialDesc) and registers it under `*id`; with
    // `makeCurrent` it becomes the current material. Kind 3 is built by the bump-material
    // provider when one answers. False when a textured kind names a texture that is not
    // registered (or that OGRE no longer has), or the id is taken. When OGRE already has a
    // material of that name (the id in registry form), that material is registered under the
    // id as it is, its settings untouched, and the answer is true.
    virtual bool CreateMaterial(const MaterialDesc* desc, bool makeCurrent, GUID* id) = 0;

    // Makes the registered material `*id` current; false, and the current one kept, when it is
    // not registered.
    virtual bool SetCurrentMaterial(const GUID* id) = 0;

    // Places an entity of the registered mesh `*meshId` as a new drawing `*drawingId` in the
    // current layer. `matrix` takes the mesh's own vertices to world coordinates: the scene
    // origin is fitted to the point the matrix puts the mesh's zero at (when there is none yet),
    // and the entity stands where ConvertWorldPoint puts that point, turned and scaled about the
    // mesh's zero, as the world lines and surfaces drawn at that point are. Needs a current
    // layer and a current material. The entity goes to the translucent render queue when one of
    // the mesh's materials is translucent (see MaterialDesc).
    virtual bool CreateMeshDrawing(const GUID* meshId, const double* matrix, GUID* drawingId) = 0;

    // Builds a line drawing `*id` from `*path` (world coordinates, converted by the host; the
    // first point becomes the scene origin when there is none) in the current layer with the
    // current material. Lines are never put in the translucent render queue. False for a path
    // without points, and for one with a point whose scene position single precision cannot hold
    // (not a number, infinite, or beyond its range).
    virtual bool CreateLineDrawing(const LinePath* path, GUID* id) = 0;

    // Builds a surface drawing `*id` from `*geometry` (world coordinates; the first vertex
    // becomes the scene origin when there is none) in the current layer with the current
    // material, in the translucent render queue when the material is translucent; small parts
    // with equal keys are merged into fewer sections.
    // False, as CreateLineDrawing is, for a vertex that single precision cannot hold, and for a
    // triangle that names a vertex its part does not have.
    virtual bool CreateSurfaceDrawing(const SurfaceGeometry* geometry, GUID* id) = 0;

    // Has the host load the model file `path` into a new drawing `*id` of the current layer (no
    // current material needed), in the model's own frame at the scene's zero (place it with
    // SetTransform(id, M, true)). Its entities go to the translucent render queue when one of
    // their materials blends. Destroying the drawing removes exactly what the host created.
    // False when the host cannot resolve or load the file, or the model spans more than single
    // precision. The reference host reads model files as untrusted input (a reader process of
    // their own, only files inside the model's folder) and prints which file failed and why,
    // and which texture a loaded model lacks.
    virtual bool LoadModelDrawing(std::string path, GUID* id) = 0;

    // True when `*id` is a registered layer.
    virtual bool HasLayer(const GUID* id) = 0;

    // Creates an empty layer `*id` at the scene's zero; with `makeCurrent` it becomes the current
    // layer. False for an id that a drawing has.
    virtual bool CreateLayer(GUID* id, bool makeCurrent) = 0;

    // Copies the current layer's id into `*id`. False, `*id` untouched, when there is no current
    // layer or it has been destroyed.
    virtual bool GetCurrentLayer(GUID* id) = 0;

    // Makes the registered layer `*id` current; false when it is not registered.
    virtual bool SetCurrentLayer(const GUID* id) = 0;

    // Sets the transform of the layer or drawing `*id` to `matrix` in its local frame. With
    // `addOrigin` the scene origin is added to the translation (in double precision): `matrix`
    // then takes a model's or mesh's own vertices to world coordinates, and the node stands
    // where ConvertWorldPoint puts the translation. False for the null id or an unknown id; the
    // rule on single precision above applies to the node and everything below it.
    virtual bool SetTransform(const GUID* id, const double* matrix, bool addOrigin) = 0;

    // Destroys every layer, drawing, material, texture and mesh of the service and the node
    // "AppDrawingsRoot"; the current layer and material become none. True at once, keeping
    // materials, textures and meshes, when no drawing root exists. False without a scene.
    virtual bool ClearAll() = 0;

    // Destroys the drawing `*id` (in whatever layer) with its OGRE objects.
    virtual bool DestroyDrawing(const GUID* id) = 0;

    // Destroys the layer `*id` with all its drawings. The current-layer id stays as it is.
    virtual bool DestroyLayer(const GUID* id) = 0;

    // Unregisters the texture `*id` and removes it from OGRE; false when it is not registered or
    // OGRE no longer has it (the registration is gone either way).
    virtual bool DestroyTexture(const GUID* id) = 0;

    // Unregisters the material `*id` and removes it from OGRE; when it is the current material,
    // there is no current material afterwards. False when it is not registered or OGRE no
    // longer has it (the registration is gone either way).
    virtual bool DestroyMaterial(const GUID* id) = 0;

    // Hides (`hide` true) or shows the layer `*id` with all its drawings.
    virtual bool HideLayer(const GUID* id, bool hide) = 0;

    // Hides or shows the drawing `*id`.
    virtual bool HideDrawing(const GUID* id, bool hide) = 0;

    // Hands `value` to the host for the layer's node; the host's answer.
    virtual bool SetLayerFactor(const GUID* id, double value) = 0;

    // Hands `value` to the host for the drawing's node; the host's answer.
    virtual bool SetDrawingFactor(const GUID* id, double value) = 0;

    // Writes the corners of the layer's bounding box (scene coordinates) to `*min` and `*max`.
    // False, and nothing written, when the layer is unknown or the host cannot measure it.
    virtual bool GetLayerBounds(const GUID* id, Point3* min, Point3* max) = 0;

    // As GetLayerBounds, for a drawing.
    virtual bool GetDrawingBounds(const GUID* id, Point3* min, Point3* max) = 0;

    // Shows or hides the bounding box of the layer `*id`.
    virtual bool ShowLayerBoundingBox(const GUID* id, bool show) = 0;

    // Shows or hides the bounding box of the drawing `*id`.
    virtual bool ShowDrawingBoundingBox(const GUID* id, bool show) = 0;

    // Sets the transform of the layer or drawing `*id` so that it moves world points as `matrix`
    // does: the node gets T(o) . matrix . T(-o), o the scene origin, computed in double
    // precision. For a drawing built from world points (CreateLineDrawing, CreateSurfaceDrawing)
    // this moves its vertices as `matrix` moves their world points. A model's or mesh's own
    // vertices are not world points: for them this treats the scene's zero as the world point o
    // of their zero, which is rarely meant; place them with SetTransform(id, matrix, true).
    virtual bool SetWorldTransform(const GUID* id, const double* matrix) = 0;

    // Unregisters the mesh `*id` and removes it from OGRE; false when it is not registered or
    // OGRE no longer has it (the registration is gone either way).
    virtual bool DestroyMesh(const GUID* id) = 0;

    // Builds and registers a mesh `*meshId` (its own frame) of one geometry per material:
    // geometry i uses material i. Both lists must have the same, non-zero length. The current
    // material is the same afterwards, whatever the outcome.
    virtual bool CreateMultiMaterialMesh(const std::vector<GUID>& materialIds,
                                         const std::vector<SurfaceGeometry>& geometries,
                                         GUID* meshId) = 0;

    // Builds and registers a mesh `*meshId` from `*geometry` (the mesh's own frame, placed by
    // each mesh drawing) with the current material, for use by CreateMeshDrawing. False for a
    // geometry without parts. False, as CreateSurfaceDrawing is, for a
    // vertex that single precision cannot hold or a triangle naming a vertex its part lacks.
    virtual bool CreateMesh(const SurfaceGeometry* geometry, GUID* meshId) = 0;

    // As CreateLineDrawing, with the points already in scene coordinates.
    virtual bool CreateLineDrawingScene(const LinePath* path, GUID* id) = 0;

    // As CreateMeshDrawing, with the matrix in scene coordinates: the entity stands where the
    // matrix puts the mesh's zero, and the scene origin is neither fitted nor added.
    virtual bool CreateMeshDrawingScene(const GUID* meshId, const double* matrix,
                                        GUID* drawingId) = 0;

    // As CreateSurfaceDrawing, with the geometry in scene coordinates.
    virtual bool CreateSurfaceDrawingScene(const SurfaceGeometry* geometry, GUID* id) = 0;

    // Sets the transform of the layer or drawing `*id` to `matrix` in its local frame, as it is
    // (for a layer, whose parent stands at the scene's zero, that is the scene frame).
    virtual bool SetLocalTransform(const GUID* id, const double* matrix) = 0;
};

} // namespace TAVRO::APP::System
