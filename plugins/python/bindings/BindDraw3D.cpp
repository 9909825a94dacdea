/*
 * Exposes the host's 3D drawing service to Python as the draw3d submodule, covering layers,
 * textures, materials, meshes and drawings, which are tied together by GUIDs. Functions that make
 * something convert their arguments to C++ values and go through Made, which returns the resulting
 * id; functions that act on an existing item go through Done, which returns nothing. Both release
 * the GIL around the service call and raise when it returns false. Queries, clear_all and
 * colour_named_object call the service directly with the GIL held. The current layer and current
 * material are state kept by the service, so the order of calls from Python affects what a new
 * drawing gets.
 */
#include "bindings/Bindings.h"
#include "bindings/Convert.h"

#include <TAVRO/APP/I3DDrawTools.h>

#include <pybind11/stl.h>

namespace py = pybind11;
namespace App = TAVRO::APP::System;

namespace TAVRO::Python {
namespace {

// Looks the service up on each use and keeps no pointer. Made and Done reach it from inside their
// callbacks, so the lookup then also runs without the GIL.
App::I3DDrawTools* Draw() {
    return Need(Table().p3DDrawTools, "3D drawing service (I3DDrawTools)");
}

// Reads a material colour as floats, with alpha 1.0 when only three entries are given: (1, 0, 0)
// becomes 1, 0, 0, 1. Whole numbers are accepted by the float cast, which the integer default
// tuples of the material function rely on. The 0 to 1 range is not enforced here; only a wrong
// length is refused by this function.
App::ColourFloats Floats(const py::handle& value) {
    // No type check happens in this cast; py::len raises for a value that has no length.
    const py::sequence c = py::reinterpret_borrow<py::sequence>(value);
    if (py::len(c) != 3 && py::len(c) != 4) {
        throw py::value_error("a material colour is (r, g, b) or (r, g, b, a), 0 to 1");
    }
    return {c[0].cast<float>(), c[1].cast<float>(), c[2].cast<float>(),
            py::len(c) == 4 ? c[3].cast<float>() : 1.0f};
}

// Runs one drawing call with an id in/out and the GIL free; raises with `what` on false.
template <class Call> py::object Made(py::object id, const std::string& what, Call call) {
    // Converted while the GIL is still held, because ToGuid reads a Python object.
    GUID g = ToGuid(id);
    bool done = false;
    {
        // The callback runs without the GIL, so it must capture C++ values only and never use a
        // py::object. Callers therefore convert arrays, colours and ids before calling Made.
        // Reference captures are fine, as the callback finishes before Made returns.
        py::gil_scoped_release unlocked;
        done = call(&g);
    }
    // Stands after the block so that the GIL is held when the exception is raised and when the
    // uuid is built below.
    Require(done, what);
    // Returns the GUID as the callback left it, so an id written by the service reaches Python in
    // place of the one passed in.
    return ToUuid(g);
}

// The counterpart of Made for items that already exist. The callback gets a const GUID, nothing is
// returned, and the same rule applies: no Python object may be used inside the callback.
template <class Call> void Done(py::object id, const std::string& what, Call call) {
    const GUID g = ToGuid(id);
    bool done = false;
    {
        py::gil_scoped_release unlocked;
        done = call(&g);
    }
    // The id is appended to the text, so callers pass a phrase that the id completes: "hiding the
    // layer" is reported as "hiding the layer" followed by a space and the GUID.
    Require(done, what + " " + Platform::GuidToString(g));
}

// Gives a pair of (x, y, z) tuples, or None when nothing was found, in which case min and max are
// ignored. Both arms are converted to py::object because a tuple and None are unrelated pybind11
// types, and the conditional needs one common type.
py::object Bounds(bool found, const App::Point3& min, const App::Point3& max) {
    return found ? py::object(py::make_tuple(ToTuple(min), ToTuple(max))) : py::object(py::none());
}

} // namespace

void BindDraw3D(py::module_& tavro) {
    py::module_ m = tavro.def_submodule(
        "draw3d",
        "The plug-ins' own content in the host's OGRE scene (I3DDrawTools): layers of line, "
        "surface, mesh and model drawings, with textures and materials registered for reuse.\n\n"
        "New drawings go into the current layer with the current material. Vertices are NumPy "
        "arrays of rows (x, y, z[, nx, ny, nz[, u, v]]) in world coordinates (scene=True: scene "
        "coordinates); a surface or mesh is a list of parts (vertices, triangles), or (positions, "
        "triangles, normals, uvs) with normals and uvs as arrays, single rows shared by every "
        "vertex, or None. Transforms "
        "are 4x4 arrays in row order. Every maker returns the new id (uuid.UUID) and raises "
        "tavro.Error when the service refuses. Material kinds are MATERIAL_...; pixels "
        "0xAARRGGBB (pixel_from_bytes).");
    // Exported as plain integers, since the material function takes its kind as an int32_t.
    m.attr("MATERIAL_BLENDED_TEXTURE") = static_cast<int32_t>(App::kMaterialBlendedTexture);
    m.attr("MATERIAL_UNTEXTURED") = static_cast<int32_t>(App::kMaterialUntextured);
    m.attr("MATERIAL_TEXTURE") = static_cast<int32_t>(App::kMaterialTexture);
    m.attr("MATERIAL_BUMP") = static_cast<int32_t>(App::kMaterialBump);
    m.attr("MATERIAL_BLENDED_CUT_OUT") = static_cast<int32_t>(App::kMaterialBlendedCutOut);
    m.attr("MATERIAL_BLENDED_WRAPPED") = static_cast<int32_t>(App::kMaterialBlendedWrapped);
    BindPixelHelpers(m);
    m.def(
        "create_layer",
        [](bool makeCurrent, py::object id) {
            return Made(id, "making a 3D layer",
                        [&](GUID* g) { return Draw()->CreateLayer(g, makeCurrent); });
        },
        py::arg("make_current") = true, py::arg("id") = py::none(), "A new layer's id.");
    m.def(
        "has_layer",
        [](py::object id) {
            // Calls the service directly instead of through Done, because false is a valid answer
            // here and must not raise.
            const GUID g = ToGuid(id);
            return Draw()->HasLayer(&g);
        },
        py::arg("id"), "True when the layer exists.");
    m.def(
        "current_layer",
        [] {
            GUID g{};
            Require(Draw()->GetCurrentLayer(&g), "asking the current 3D layer");
            return ToUuid(g);
        },
        "The current layer's id.");
    m.def(
        "set_current_layer",
        [](py::object id) {
            Done(id, "making current the layer",
                 [](const GUID* g) { return Draw()->SetCurrentLayer(g); });
        },
        py::arg("id"), "Makes the layer current.");
    m.def(
        "texture",
        [](py::object pixels, std::string name, int32_t width, int32_t height, py::object id) {
            // A local that owns the name and the pixels. It is captured by reference below and
            // lives until Made has returned.
            App::TextureImage image;
            image.name = std::move(name);
            image.width = width;
            image.height = height;
            // Width and height must already be stored, because ToPixels is given the image's own
            // fields. With the defaults both are 0.
            image.pixels = ToPixels(pixels, image.width, image.height);
            return Made(id, "making the texture",
                        [&](GUID* g) { return Draw()->CreateTexture(&image, g); });
        },
        py::arg("pixels"), py::arg("name") = "", py::arg("width") = 0, py::arg("height") = 0,
        py::arg("id") = py::none(),
        "A texture from pixels: (h, w) uint32 0xAARRGGBB, (h, w, 4) uint8 RGBA, or bytes RGBA "
        "with width and height.");
    m.def(
        "material",
        [](int32_t kind, py::object texture, std::string name, float textureBlend, float opacity,
           py::object ambient, py::object diffuse, py::object specular, py::object emissive,
           float shininess, bool alphaTexture, bool makeCurrent, py::object id) {
            App::MaterialDesc desc;
            desc.name = std::move(name);
            desc.kind = kind;
            // The texture is referred to by id, normally one returned by the texture function. The
            // default None goes through ToGuid as well, like the default id.
            desc.textureId = ToGuid(texture);
            desc.textureBlend = textureBlend;
            desc.opacity = opacity;
            // Each colour is checked separately, so a wrong length in any of the four raises
            // ValueError before the service is called and no material is made.
            desc.ambient = Floats(ambient);
            desc.diffuse = Floats(diffuse);
            desc.specular = Floats(specular);
            desc.emissive = Floats(emissive);
            desc.shininess = shininess;
            desc.alphaTexture = alphaTexture;
            // The name was moved into desc above, so the message reads desc.name and not the
            // parameter.
            return Made(id, "making the material \"" + desc.name + "\"",
                        [&](GUID* g) { return Draw()->CreateMaterial(&desc, makeCurrent, g); });
        },
        py::arg("kind") = 1, py::arg("texture") = py::none(), py::arg("name") = "",
        py::arg("texture_blend") = 0.0f, py::arg("opacity") = 1.0f,
        py::arg("ambient") = py::make_tuple(1, 1, 1), py::arg("diffuse") = py::make_tuple(1, 1, 1),
        py::arg("specular") = py::make_tuple(0, 0, 0),
        py::arg("emissive") = py::make_tuple(0, 0, 0), py::arg("shininess") = 0.0f,
        py::arg("alpha_texture") = false, py::arg("make_current") = true,
        py::arg("id") = py::none(),
        "A material: kind MATERIAL_UNTEXTURED (1), MATERIAL_TEXTURE (2) the texture alone, "
        "MATERIAL_BLENDED_TEXTURE, _CUT_OUT, _WRAPPED (0, 4, 5) the texture weighted by "
        "texture_blend against the lit colour (none of it at 0), MATERIAL_BUMP (3) bump (see "
        "MaterialKind in DrawRecords3D.h); opacity other than 1 is translucent; shininess 0 to 1. "
        "Made current unless make_current is False.");
    m.def(
        "set_current_material",
        [](py::object id) {
            Done(id, "making current the material",
                 [](const GUID* g) { return Draw()->SetCurrentMaterial(g); });
        },
        py::arg("id"), "Makes the material current.");
    m.def(
        "line",
        [](py::object points, bool segments, bool scene, py::object id) {
            App::LinePath path;
            // The points become C++ vertices here, while the GIL is held; the callback then works
            // on path alone.
            path.points = ToVertices(points);
            path.segments = segments;
            // The scene flag only selects which service method gets the path. The points are not
            // converted between world and scene coordinates on this side.
            return Made(id, "drawing the line", [&](GUID* g) {
                return scene ? Draw()->CreateLineDrawingScene(&path, g)
                             : Draw()->CreateLineDrawing(&path, g);
            });
        },
        py::arg("points"), py::arg("segments") = false, py::arg("scene") = false,
        py::arg("id") = py::none(),
        "A line through the points (segments: pairs of points); scene: points in the scene "
        "frame.");
    m.def(
        "surface",
        [](py::object parts, std::string name, bool scene, py::object id) {
            // The name goes into the geometry and is also used for the error message, so it is
            // copied or read here but not moved.
            const App::SurfaceGeometry geometry = ToGeometry(parts, name);
            return Made(id, "drawing the surface \"" + name + "\"", [&](GUID* g) {
                return scene ? Draw()->CreateSurfaceDrawingScene(&geometry, g)
                             : Draw()->CreateSurfaceDrawing(&geometry, g);
            });
        },
        py::arg("parts"), py::arg("name") = "", py::arg("scene") = false,
        py::arg("id") = py::none(), "A surface drawing of the parts [(vertices, triangles)].");
    m.def(
        "mesh",
        [](py::object parts, std::string name, py::object id) {
            // Nothing is drawn by this call. The id it returns is what mesh_drawing takes to place
            // the mesh, and one mesh id can be passed to it repeatedly.
            const App::SurfaceGeometry geometry = ToGeometry(parts, name);
            return Made(id, "making the mesh \"" + name + "\"",
                        [&](GUID* g) { return Draw()->CreateMesh(&geometry, g); });
        },
        py::arg("parts"), py::arg("name") = "", py::arg("id") = py::none(),
        "A mesh (not drawn) of the parts, with the current material, to place with "
        "mesh_drawing.");
    // The py::list parameters accept real lists only, so a tuple of materials is refused with
    // TypeError before the body runs.
    m.def(
        "multi_material_mesh",
        [](py::list materials, py::list geometries, py::object id) {
            // Pairing is by position, so both vectors keep the order of their lists: with
            // materials [m0, m1], geometries[1] is drawn with m1.
            std::vector<GUID> materialIds;
            for (const py::handle material : materials) {
                materialIds.push_back(ToGuid(material));
            }
            std::vector<App::SurfaceGeometry> all;
            for (const py::handle parts : geometries) {
                // Each geometry gets an empty name, since this function has no name parameter. A
                // bad entry raises here, before the service has been called.
                all.push_back(ToGeometry(parts, ""));
            }
            return Made(id, "making the multi-material mesh", [&](GUID* g) {
                return Draw()->CreateMultiMaterialMesh(materialIds, all, g);
            });
        },
        py::arg("materials"), py::arg("geometries"), py::arg("id") = py::none(),
        "A mesh whose geometry i (a list of parts) uses materials[i].");
    m.def(
        "mesh_drawing",
        [](py::object mesh, py::object transform, bool scene, py::object id) {
            // The mesh to place and the new drawing have separate ids: meshId is only read, while
            // the GUID handled by Made belongs to the drawing.
            const GUID meshId = ToGuid(mesh);
            const std::array<double, 16> matrix = ToMatrix(transform);
            // The message names the source mesh, because the drawing may have no id of its own yet
            // when the call fails.
            return Made(id, "placing the mesh " + Platform::GuidToString(meshId), [&](GUID* g) {
                return scene ? Draw()->CreateMeshDrawingScene(&meshId, matrix.data(), g)
                             : Draw()->CreateMeshDrawing(&meshId, matrix.data(), g);
            });
        },
        py::arg("mesh"), py::arg("transform"), py::arg("scene") = false, py::arg("id") = py::none(),
        "A drawing of the mesh placed by the 4x4 transform: a world matrix (the mesh stands where "
        "ConvertWorldPoint puts the matrix's point), or a scene matrix with scene=True.");
    m.def(
        "model",
        [](std::string path, py::object id) {
            // A Python str arrives as UTF-8 in path. The file is read inside the callback, so
            // other Python threads can run during a long load.
            return Made(id, "loading the model " + path,
                        [&](GUID* g) { return Draw()->LoadModelDrawing(path, g); });
        },
        py::arg("path"), py::arg("id") = py::none(),
        "A drawing of a model file (.mesh, or any format Assimp reads), resolved by the host.");
    m.def(
        "set_transform",
        [](py::object id, py::object matrix, bool addOrigin) {
            // Converted before Done is entered, so a matrix that cannot be read raises while the
            // GIL is held and leaves the item's transform unchanged.
            const std::array<double, 16> m4 = ToMatrix(matrix);
            Done(id, "setting the transform of",
                 [&](const GUID* g) { return Draw()->SetTransform(g, m4.data(), addOrigin); });
        },
        py::arg("id"), py::arg("matrix"), py::arg("add_origin") = false,
        "Sets the layer's or drawing's transform; add_origin moves it by the scene origin.");
    m.def(
        "set_world_transform",
        [](py::object id, py::object matrix) {
            const std::array<double, 16> m4 = ToMatrix(matrix);
            // A separate service method is used for world coordinates, so there is no origin flag
            // to pass as in set_transform.
            Done(id, "setting the world transform of",
                 [&](const GUID* g) { return Draw()->SetWorldTransform(g, m4.data()); });
        },
        py::arg("id"), py::arg("matrix"), "Sets the transform in world coordinates.");
    m.def(
        "set_local_transform",
        [](py::object id, py::object matrix) {
            const std::array<double, 16> m4 = ToMatrix(matrix);
            Done(id, "setting the local transform of",
                 [&](const GUID* g) { return Draw()->SetLocalTransform(g, m4.data()); });
        },
        py::arg("id"), py::arg("matrix"), "Sets the transform in scene coordinates.");
    // One row for each destroy function. The five service methods share a signature, so a member
    // pointer is enough to bind them all with the same lambda; a new one needs only another row.
    struct Destroyer {
        const char* name;
        bool (App::I3DDrawTools::*call)(const GUID*);
        const char* doc;
    };
    for (const Destroyer& d :
         {Destroyer{"destroy_drawing", &App::I3DDrawTools::DestroyDrawing, "Destroys the drawing."},
          Destroyer{"destroy_layer", &App::I3DDrawTools::DestroyLayer,
                    "Destroys the layer with its drawings."},
          Destroyer{"destroy_texture", &App::I3DDrawTools::DestroyTexture, "Destroys the texture."},
          Destroyer{"destroy_material", &App::I3DDrawTools::DestroyMaterial,
                    "Destroys the material."},
          Destroyer{"destroy_mesh", &App::I3DDrawTools::DestroyMesh, "Destroys the mesh."}}) {
        // Copied out of the row because the lambda outlives this loop. The table is a temporary
        // that is gone once the loop ends, so capturing d by reference would leave the bound
        // function with a dangling reference.
        const auto call = d.call;
        const std::string what = std::string(d.name).replace(0, 8, "destroying the");
        m.def(
            d.name,
            [call, what](py::object id) {
                // Calls the chosen method through the member pointer on a freshly fetched service.
                // Capturing by reference is fine at this inner level, because Done runs the
                // callback before it returns.
                Done(id, what, [&](const GUID* g) { return (Draw()->*call)(g); });
            },
            py::arg("id"), d.doc);
    }
    // Takes no id, so it bypasses Done and keeps the GIL. Ids that Python still holds from earlier
    // calls refer to items that were destroyed.
    m.def(
        "clear_all", [] { Require(Draw()->ClearAll(), "clearing every 3D drawing"); },
        "Destroys every layer, drawing, mesh, material and texture.");
    m.def(
        "hide_layer",
        [](py::object id, bool hide) {
            Done(id, "hiding the layer", [&](const GUID* g) { return Draw()->HideLayer(g, hide); });
        },
        py::arg("id"), py::arg("hide") = true, "Hides or shows the layer.");
    m.def(
        "hide_drawing",
        [](py::object id, bool hide) {
            Done(id, "hiding the drawing",
                 [&](const GUID* g) { return Draw()->HideDrawing(g, hide); });
        },
        py::arg("id"), py::arg("hide") = true, "Hides or shows the drawing.");
    m.def(
        "set_layer_factor",
        [](py::object id, double value) {
            Done(id, "scaling the layer",
                 [&](const GUID* g) { return Draw()->SetLayerFactor(g, value); });
        },
        py::arg("id"), py::arg("value"), "The layer's factor.");
    m.def(
        "set_drawing_factor",
        [](py::object id, double value) {
            Done(id, "scaling the drawing",
                 [&](const GUID* g) { return Draw()->SetDrawingFactor(g, value); });
        },
        py::arg("id"), py::arg("value"), "The drawing's factor.");
    m.def(
        "layer_bounds",
        [](py::object id) {
            const GUID g = ToGuid(id);
            // Both corners start at zero, so they hold defined values even if the service reports
            // no bounds and leaves them alone.
            App::Point3 min{};
            App::Point3 max{};
            const bool found = Draw()->GetLayerBounds(&g, &min, &max);
            // An item without bounds gives None through Bounds and does not raise, so callers
            // should test for None before unpacking the pair.
            return Bounds(found, min, max);
        },
        py::arg("id"), "(min, max) of the layer's bounds, or None.");
    m.def(
        "drawing_bounds",
        [](py::object id) {
            const GUID g = ToGuid(id);
            App::Point3 min{};
            App::Point3 max{};
            const bool found = Draw()->GetDrawingBounds(&g, &min, &max);
            return Bounds(found, min, max);
        },
        py::arg("id"), "(min, max) of the drawing's bounds, or None.");
    m.def(
        "show_layer_bounding_box",
        [](py::object id, bool show) {
            // The phrase names neither showing nor hiding, since this one call does either,
            // depending on show.
            Done(id, "the bounding box of the layer",
                 [&](const GUID* g) { return Draw()->ShowLayerBoundingBox(g, show); });
        },
        py::arg("id"), py::arg("show") = true, "Shows or hides the layer's bounding box.");
    m.def(
        "show_drawing_bounding_box",
        [](py::object id, bool show) {
            Done(id, "the bounding box of the drawing",
                 [&](const GUID* g) { return Draw()->ShowDrawingBoundingBox(g, show); });
        },
        py::arg("id"), py::arg("show") = true, "Shows or hides the drawing's bounding box.");
    m.def(
        "colour_named_object",
        [](std::string name, py::object colour, int32_t a, int32_t b, int32_t c) {
            const py::sequence s = py::reinterpret_borrow<py::sequence>(colour);
            App::ColourBytes bytes;
            bytes.red = s[0].cast<uint8_t>();
            bytes.green = s[1].cast<uint8_t>();
            bytes.blue = s[2].cast<uint8_t>();
            bytes.alpha = py::len(s) == 4 ? s[3].cast<uint8_t>() : 255;
            // The service takes a and b before the colour and c after it, whereas Python callers
            // give the colour first. The object is found by name and not by id, so neither Made
            // nor Done fits and the result is checked here.
            Require(Draw()->ColourNamedObject(name, a, b, &bytes, c),
                    "colouring the object \"" + name + "\"");
        },
        py::arg("name"), py::arg("colour"), py::arg("a") = 0, py::arg("b") = 0, py::arg("c") = 0,
        "Has the host colour its object of that name.");
}

} // namespace TAVRO::Python
