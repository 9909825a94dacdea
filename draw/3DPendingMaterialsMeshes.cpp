/*
 * Answers each resource and drawing request with false, reading no argument and touching neither
 * tree_ nor resources_. Several of these members are also defined in draw/3DTextures.cpp,
 * draw/3DMaterials.cpp and draw/3DMeshes.cpp; a program may hold only one definition of each, so
 * these stand in place of those and cannot be linked beside them.
 */
#include "draw/3DDrawToolsImp.h"

// Textures, materials, meshes and the line, surface and mesh drawings are not built yet: each of
// their operations fails and changes nothing.

namespace TAVRO::APP::System {

bool C3DDrawToolsImp::CreateTexture(const TextureImage*, GUID*) {
    return false;
}

bool C3DDrawToolsImp::CreateMaterial(const MaterialDesc*, bool, GUID*) {
    return false;
}

bool C3DDrawToolsImp::SetCurrentMaterial(const GUID*) {
    return false;
}

bool C3DDrawToolsImp::DestroyTexture(const GUID*) {
    return false;
}

bool C3DDrawToolsImp::DestroyMaterial(const GUID*) {
    return false;
}

bool C3DDrawToolsImp::CreateMeshDrawing(const GUID*, const double*, GUID*) {
    return false;
}

bool C3DDrawToolsImp::CreateMeshDrawingScene(const GUID*, const double*, GUID*) {
    return false;
}

bool C3DDrawToolsImp::CreateLineDrawing(const LinePath*, GUID*) {
    return false;
}

bool C3DDrawToolsImp::CreateLineDrawingScene(const LinePath*, GUID*) {
    return false;
}

bool C3DDrawToolsImp::CreateSurfaceDrawing(const SurfaceGeometry*, GUID*) {
    return false;
}

bool C3DDrawToolsImp::CreateSurfaceDrawingScene(const SurfaceGeometry*, GUID*) {
    return false;
}

// The id is not written, so a caller has to go by the result: the variable still holds its earlier
// value.
bool C3DDrawToolsImp::CreateMesh(const SurfaceGeometry*, GUID*) {
    return false;
}

bool C3DDrawToolsImp::CreateMultiMaterialMesh(const std::vector<GUID>&,
                                              const std::vector<SurfaceGeometry>&, GUID*) {
    return false;
}

bool C3DDrawToolsImp::DestroyMesh(const GUID*) {
    return false;
}

} // namespace TAVRO::APP::System
