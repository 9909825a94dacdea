/*
 * Builds OGRE materials at run time that light a surface per pixel from one light and a normal
 * map. A request is checked first, then the two GLSL programs are fetched or made, and only then
 * is the material created, wired to them and loaded. The programs are registered once under fixed
 * names and serve each material made here; what differs between materials, colours and texture,
 * sits in the pass. Failures found along the way, OGRE exceptions included, come back as false
 * with no new material left registered.
 */
#include "host/materials/BumpMaterialProvider.h"

#include <OgreGpuProgramManager.h>
#include <OgreHighLevelGpuProgram.h>
#include <OgreHighLevelGpuProgramManager.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>

#include <exception>

namespace TAVRO::Host {

namespace {

// These names are both the key under which a program is looked up again and the way a pass refers
// to it, so they must stay unique among OGRE's programs.
const char* const kVertexProgram = "AppHostBumpVertex";
const char* const kFragmentProgram = "AppHostBumpFragment";

// Lighting is done in object space, so position and normal pass through untransformed. The light's
// w picks the case: 1 gives the vector from vertex to light, 0 leaves xyz as the direction of a
// directional light.
const char* const kVertexSource = R"(#version 120
uniform mat4 worldViewProj;
uniform vec4 lightPosition;
varying vec3 position;
varying vec3 normal;
varying vec2 uv;
varying vec3 toLight;
void main() {
    gl_Position = worldViewProj * gl_Vertex;
    position = gl_Vertex.xyz;
    normal = gl_Normal;
    uv = gl_MultiTexCoord0.xy;
    toLight = lightPosition.xyz - gl_Vertex.xyz * lightPosition.w;
}
)";

// The tangent frame is built from the screen derivatives of position and texture coordinate
// (divided by their determinant, so that a flipped render target keeps its sense).
const char* const kFragmentSource = R"(#version 120
uniform sampler2D normalMap;
uniform vec4 lightDiffuse;
uniform vec4 ambientLight;
uniform vec4 surfaceAmbient;
uniform vec4 surfaceDiffuse;
varying vec3 position;
varying vec3 normal;
varying vec2 uv;
varying vec3 toLight;
void main() {
    vec3 n = normalize(normal);
    vec3 dp1 = dFdx(position);
    vec3 dp2 = dFdy(position);
    vec2 duv1 = dFdx(uv);
    vec2 duv2 = dFdy(uv);
    float det = duv1.x * duv2.y - duv2.x * duv1.y;
    vec3 bumped = n;
    if (abs(det) > 1e-12) {
        vec3 t = (dp1 * duv2.y - dp2 * duv1.y) / det;
        vec3 b = (dp2 * duv1.x - dp1 * duv2.x) / det;
        t = normalize(t - n * dot(n, t));
        b = normalize(b - n * dot(n, b));
        vec3 mapped = texture2D(normalMap, uv).xyz * 2.0 - 1.0;
        bumped = normalize(mat3(t, b, n) * mapped);
    }
    float lambert = max(dot(bumped, normalize(toLight)), 0.0);
    gl_FragColor = vec4(surfaceAmbient.rgb * ambientLight.rgb +
                        surfaceDiffuse.rgb * lightDiffuse.rgb * lambert, surfaceDiffuse.a);
}
)";

// The shared program `name`, made and loaded on first need (again after OGRE dropped it).
Ogre::HighLevelGpuProgramPtr Program(const char* name, Ogre::GpuProgramType type,
                                     const char* source) {
    Ogre::HighLevelGpuProgramManager& programs = Ogre::HighLevelGpuProgramManager::getSingleton();
    const std::string& group = Ogre::ResourceGroupManager::INTERNAL_RESOURCE_GROUP_NAME;
    Ogre::HighLevelGpuProgramPtr program =
        Ogre::static_pointer_cast<Ogre::HighLevelGpuProgram>(programs.getByName(name, group));
    // The source is set only when the program is made, and before load(), which compiles it.
    if (!program) {
        program = programs.createProgram(name, group, "glsl", type);
        program->setSource(source);
    }
    program->load();
    // A failed compile is flagged rather than thrown, so it is turned into a null pointer for the
    // caller to test.
    if (program->hasCompileError()) {
        return {};
    }
    return program;
}

} // namespace

// An empty lookup is accepted; CreateBumpMaterial then finds no texture name and returns false.
CBumpMaterialProvider::CBumpMaterialProvider(TextureNameLookup textureName)
    : textureName_(std::move(textureName)) {}

bool CBumpMaterialProvider::CreateBumpMaterial(const APP::System::MaterialRecord* record,
                                               std::string ogreName) {
    Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr();
    // A name already in use is refused, not replaced. The clean-up in the catch block relies on
    // this.
    if (record == nullptr || materials == nullptr || ogreName.empty() ||
        materials->resourceExists(ogreName)) {
        return false;
    }
    const std::string texture = textureName_ ? textureName_(record->desc.textureId) : "";
    // The texture must already be known to OGRE under the looked-up name.
    if (texture.empty() || !Ogre::TextureManager::getSingleton().resourceExists(texture)) {
        return false;
    }
    const std::string& group = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
    try {
        const Ogre::HighLevelGpuProgramPtr vertex =
            Program(kVertexProgram, Ogre::GPT_VERTEX_PROGRAM, kVertexSource);
        const Ogre::HighLevelGpuProgramPtr fragment =
            Program(kFragmentProgram, Ogre::GPT_FRAGMENT_PROGRAM, kFragmentSource);
        // Tested before the material is created, so this return has nothing to undo.
        if (!vertex || !fragment) {
            return false;
        }
        Ogre::MaterialPtr material = materials->create(ogreName, group);
        // A newly created material already has one technique with one pass.
        Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
        const APP::System::MaterialDesc& desc = record->desc;
        pass->setAmbient(desc.ambient.r, desc.ambient.g, desc.ambient.b);
        // The fragment program writes this alpha out, so the surface is opaque.
        pass->setDiffuse(desc.diffuse.r, desc.diffuse.g, desc.diffuse.b, 1.0f);
        // Both programs must be set before their parameters are fetched below; a pass without a
        // program has none to give.
        pass->setVertexProgram(kVertexProgram);
        pass->setFragmentProgram(kFragmentProgram);
        const Ogre::GpuProgramParametersSharedPtr vp = pass->getVertexProgramParameters();
        vp->setNamedAutoConstant("worldViewProj",
                                 Ogre::GpuProgramParameters::ACT_WORLDVIEWPROJ_MATRIX);
        // Index 0 is the first light OGRE assigns to the object; lightDiffuse uses the same index,
        // so position and colour belong together.
        vp->setNamedAutoConstant("lightPosition",
                                 Ogre::GpuProgramParameters::ACT_LIGHT_POSITION_OBJECT_SPACE, 0);
        const Ogre::GpuProgramParametersSharedPtr fp = pass->getFragmentProgramParameters();
        fp->setNamedAutoConstant("lightDiffuse",
                                 Ogre::GpuProgramParameters::ACT_LIGHT_DIFFUSE_COLOUR, 0);
        fp->setNamedAutoConstant("ambientLight",
                                 Ogre::GpuProgramParameters::ACT_AMBIENT_LIGHT_COLOUR);
        // The surface constants are read from the pass, which is how the colours set above reach
        // the shared programs.
        fp->setNamedAutoConstant("surfaceAmbient",
                                 Ogre::GpuProgramParameters::ACT_SURFACE_AMBIENT_COLOUR);
        fp->setNamedAutoConstant("surfaceDiffuse",
                                 Ogre::GpuProgramParameters::ACT_SURFACE_DIFFUSE_COLOUR);
        // Sampler 0 is the texture unit added next, the first of this pass; that call's own 0 is
        // the texture coordinate set, matching gl_MultiTexCoord0.
        fp->setNamedConstant("normalMap", 0);
        pass->createTextureUnitState(texture, 0);
        material->load();
        return true;
    } catch (const std::exception&) {
        // The name was free on entry, so a material found here is the half-built one from this
        // call. Removing it lets a later call use the name again.
        if (materials->resourceExists(ogreName)) {
            materials->remove(ogreName, group);
        }
        return false;
    }
}

} // namespace TAVRO::Host
