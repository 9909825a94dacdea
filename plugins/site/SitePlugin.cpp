// site: a sample program plug-in that draws a small site into the host's scene. A textured
// ground, an L-shaped floor triangulated from its outline, walls built once as a two-material
// mesh and placed twice, a glass pane, a tower loaded from a model file, the camera path of the
// flythrough sample's tour as a line, labels in English and Chinese on a 2D layer, and a
// snapshot of the site seen from above in a corner of the view. Last it points the view camera
// at the floor from a fixed place, so that the host's picture of the scene is predictable.
//
// The site lies at survey coordinates far from zero and is drawn in world coordinates. It first
// asks the scene to put its origin at the site's survey point, so that the scene frame, where
// cameras, camera paths and model files live, has the site around its zero; a scene point is a
// world point plus IScene::GetSceneOrigin(). Only the tour path stays in scene coordinates: it is
// a camera path.
//
// What it shows: I3DDrawTools (layers, textures, materials of several kinds, surface, line and
// mesh drawings, multi-material meshes, model drawings, transforms with the scene origin),
// I2DDrawTools (layers, text and camera elements), IScene's origin and a scene object whose
// listener hears that the host picked the tower, ITools::TriangulatePolygon, ICamera and a
// camera path sample.

#include <TAVRO/APP/I2DDrawTools.h>
#include <TAVRO/APP/I3DDrawTools.h>
#include <TAVRO/APP/ICamera.h>
#include <TAVRO/APP/IMessage.h>
#include <TAVRO/APP/IScene.h>
#include <TAVRO/APP/IStory.h>
#include <TAVRO/APP/ITools.h>
#include <TAVRO/APP/PluginHelper.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace App = TAVRO::APP::System;

// The model of the tower, beside the plug-in (the host resolves it against its plug-in folder).
const char* const kTowerModel = "models/tower.obj";
// The flythrough sample's story, whose camera path is drawn as a line.
const char* const kTourName = "Tower tour";
// The site's survey point, in world coordinates: the foot of the tower. The plan below is given
// relative to it.
const App::Point3 kSurveyPoint{500000.0, 200000.0, 0.0};
// Where the view camera stands for the picture and what it looks at, relative to the survey
// point.
const App::Point3 kOverviewPosition{-38.0, -46.0, 30.0};
const App::Point3 kOverviewTarget{-4.0, -3.0, 0.0};

// The floor's colour, shown unlit (self-illumination only) so that a picture of it is exact.
const App::ColourFloats kFloorColour{0.90f, 0.72f, 0.45f, 1.0f};

void Say(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::printf("  site: ");
    std::vprintf(format, args);
    std::printf("\n");
    std::fflush(stdout);
    va_end(args);
}

App::MeshVertex Vertex(double x, double y, double z, double nx, double ny, double nz,
                       double u = 0.0, double v = 0.0) {
    App::MeshVertex vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.z = z;
    vertex.nx = nx;
    vertex.ny = ny;
    vertex.nz = nz;
    vertex.u = u;
    vertex.v = v;
    return vertex;
}

// The vertex of the plan at (x, y, z) from the survey point, in world coordinates.
App::MeshVertex OnSite(double x, double y, double z, double nx, double ny, double nz,
                       double u = 0.0, double v = 0.0) {
    return Vertex(kSurveyPoint.x + x, kSurveyPoint.y + y, kSurveyPoint.z + z, nx, ny, nz, u, v);
}

// Appends the quad a-b-c-d (counter-clockwise seen from where the normal points) to `part`.
bool AppendQuad(App::MeshPart& part, const App::MeshVertex& a, const App::MeshVertex& b,
                const App::MeshVertex& c, const App::MeshVertex& d) {
    const uint32_t base = static_cast<uint32_t>(part.VertexCount());
    return part.AppendVertex(a) && part.AppendVertex(b) && part.AppendVertex(c) &&
           part.AppendVertex(d) && part.AppendTriangle({base, base + 1, base + 2}) &&
           part.AppendTriangle({base, base + 2, base + 3});
}

App::SurfaceGeometry Geometry(const char* name, App::MeshPart part) {
    App::SurfaceGeometry geometry;
    geometry.name = name;
    geometry.parts.push_back(std::move(part));
    return geometry;
}

// A row-order matrix turning by `degrees` about Z, then moving to (x, y, z) from the survey
// point, in world coordinates.
std::vector<double> Placement(double degrees, double x, double y, double z) {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    return {c, -s, 0, kSurveyPoint.x + x, s, c, 0, kSurveyPoint.y + y,
            0, 0,  1, kSurveyPoint.z + z, 0, 0, 0, 1};
}

App::ColourBytes Bytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    App::ColourBytes colour;
    colour.red = r;
    colour.green = g;
    colour.blue = b;
    colour.alpha = a;
    return colour;
}

// Hears that the host picked the tower (IToolsFromAppSys::NotifySceneObjectsByName with a name
// that matches the tower's scene object, as `appsys-host run --notify tower` does).
class CTowerPickListener final : public App::IMessageHandler {
public:
    bool OnMessage(App::MessageRecord* message, const App::MessageListener*) override {
        if (message->code == App::SCENE_OBJECT_MATCHED) {
            std::printf("site: the tower was picked\n");
            return true;
        }
        return false;
    }
};

class CSitePlugin final : public TAVRO::APP::CAppPluginLogic {
public:
    const char* PluginName() const override { return "site"; }

    bool OnSystemReady() override {
        const TAVRO::APP::AppSystemTable& s = System();
        if (s.p3DDrawTools == nullptr || s.p2DDrawTools == nullptr || s.pTools == nullptr ||
            s.pCamera == nullptr || s.pStory == nullptr || s.pScene == nullptr) {
            Say("this library lacks the drawing, tools, camera, story or scene service; not "
                "loading");
            return false;
        }
        App::MessageListener listener;
        listener.name = "site: tower picks";
        listener.channels.push_back(App::APP_CHANNEL);
        listener.handler = &pickListener_;
        listenerId_ = listener.id;
        return s.pMessage != nullptr && registration_.Register(s.pMessage, listener);
    }

    void OnHostRun(const TAVRO::APP::AppHostRunInfo&) override {
        draw_ = System().p3DDrawTools;
        GUID layer{};
        if (!draw_->CreateLayer(&layer, true)) {
            Problem("the 3D drawing service could not make a layer");
            return;
        }
        // A scene that has an origin already keeps it; the site then lies elsewhere in the scene,
        // and the camera follows it through the origin.
        System().pScene->FitOriginToPoint(&kSurveyPoint);
        const bool drawn = DrawGround() && DrawFloor() && DrawWalls() && DrawGlass() &&
                           DrawTower() && DrawTourPath() && DrawLabels() && DrawSnapshot();
        if (drawn) {
            LookAtTheSite();
            Say("the site is drawn: ground, floor, walls, glass, tower, tour path, labels and "
                "a view from above");
        }
    }

private:
    void Problem(const std::string& text) {
        Say("%s", text.c_str());
        ReportProblem(text);
    }

    // Makes a material and makes it current; false reports the problem.
    bool UseMaterial(const char* what, App::MaterialDesc desc) {
        GUID id{};
        if (!draw_->CreateMaterial(&desc, true, &id)) {
            Problem(std::string("the material for the ") + what + " could not be made");
            return false;
        }
        return true;
    }

    bool Drawn(bool done, const char* what) {
        if (!done) {
            Problem(std::string("the ") + what + " could not be drawn");
        }
        return done;
    }

    // Grass: a 64 x 64 texture of two greens in a checker of 8-pixel squares, tiled over the
    // ground.
    bool DrawGround() {
        App::TextureImage grass;
        grass.width = 64;
        grass.height = 64;
        for (int y = 0; y < grass.height; ++y) {
            for (int x = 0; x < grass.width; ++x) {
                const bool light = ((x / 8) + (y / 8)) % 2 == 0;
                grass.pixels.push_back(light ? App::PixelFromBytes(0x5F, 0x9E, 0x3A)
                                             : App::PixelFromBytes(0x4A, 0x85, 0x30));
            }
        }
        GUID texture{};
        if (!draw_->CreateTexture(&grass, &texture)) {
            Problem("the grass texture could not be made");
            return false;
        }
        App::MaterialDesc desc;
        desc.name = "grass";
        desc.kind = App::kMaterialTexture;
        desc.textureId = texture;
        if (!UseMaterial("ground", desc)) {
            return false;
        }
        App::MeshPart part;
        const double r = 80.0;
        const double tiles = 20.0;
        AppendQuad(
            part, OnSite(-r, -r, -0.02, 0, 0, 1, 0, 0), OnSite(r, -r, -0.02, 0, 0, 1, tiles, 0),
            OnSite(r, r, -0.02, 0, 0, 1, tiles, tiles), OnSite(-r, r, -0.02, 0, 0, 1, 0, tiles));
        App::SurfaceGeometry ground = Geometry("ground", std::move(part));
        GUID id{};
        return Drawn(draw_->CreateSurfaceDrawing(&ground, &id), "ground");
    }

    // The floor: an L-shaped outline triangulated by the tools service.
    bool DrawFloor() {
        const double outline[][2] = {{-14, -10}, {10, -10}, {10, 0}, {0, 0}, {0, 10}, {-14, 10}};
        std::vector<App::PolygonInput> polygon;
        for (const auto& corner : outline) {
            polygon.push_back(OnSite(corner[0], corner[1], 0.0, 0, 0, 1));
        }
        std::vector<App::Triangle> triangles;
        if (!System().pTools->TriangulatePolygon(polygon, triangles) || triangles.empty()) {
            Problem("the floor outline could not be triangulated");
            return false;
        }
        App::MeshPart part;
        for (const App::Triangle& triangle : triangles) {
            const uint32_t base = static_cast<uint32_t>(part.VertexCount());
            for (App::MeshVertex corner : triangle.corners) {
                corner.nx = 0.0;
                corner.ny = 0.0;
                corner.nz = 1.0;
                part.AppendVertex(corner);
            }
            part.AppendTriangle({base, base + 1, base + 2});
        }
        App::MaterialDesc desc;
        desc.name = "floor";
        desc.ambient = {0, 0, 0, 1};
        desc.diffuse = {0, 0, 0, 1};
        desc.emissive = kFloorColour;
        if (!UseMaterial("floor", desc)) {
            return false;
        }
        App::SurfaceGeometry floor = Geometry("floor", std::move(part));
        GUID id{};
        if (!Drawn(draw_->CreateSurfaceDrawing(&floor, &id), "floor")) {
            return false;
        }
        Say("floor: %zu triangles from an outline of %zu corners", triangles.size(),
            polygon.size());
        return true;
    }

    // One wall, 10 long, 0.4 thick and 3 high along +X from the mesh's own zero: brick sides, a
    // light top. CreateMeshDrawing takes the matrix in world coordinates: the entity stands where
    // the matrix puts the mesh's zero, as the world surfaces and lines at that point do.
    bool DrawWalls() {
        const double l = 10.0, t = 0.4, h = 3.0;
        App::MeshPart sides;
        AppendQuad(sides, Vertex(0, 0, 0, 0, -1, 0), Vertex(l, 0, 0, 0, -1, 0),
                   Vertex(l, 0, h, 0, -1, 0), Vertex(0, 0, h, 0, -1, 0));
        AppendQuad(sides, Vertex(l, t, 0, 0, 1, 0), Vertex(0, t, 0, 0, 1, 0),
                   Vertex(0, t, h, 0, 1, 0), Vertex(l, t, h, 0, 1, 0));
        AppendQuad(sides, Vertex(l, 0, 0, 1, 0, 0), Vertex(l, t, 0, 1, 0, 0),
                   Vertex(l, t, h, 1, 0, 0), Vertex(l, 0, h, 1, 0, 0));
        AppendQuad(sides, Vertex(0, t, 0, -1, 0, 0), Vertex(0, 0, 0, -1, 0, 0),
                   Vertex(0, 0, h, -1, 0, 0), Vertex(0, t, h, -1, 0, 0));
        App::MeshPart top;
        AppendQuad(top, Vertex(0, 0, h, 0, 0, 1), Vertex(l, 0, h, 0, 0, 1),
                   Vertex(l, t, h, 0, 0, 1), Vertex(0, t, h, 0, 0, 1));

        App::MaterialDesc brick;
        brick.name = "brick";
        brick.ambient = {0.55f, 0.25f, 0.2f, 1};
        brick.diffuse = {0.7f, 0.32f, 0.25f, 1};
        App::MaterialDesc coping;
        coping.name = "coping";
        coping.ambient = {0.8f, 0.8f, 0.78f, 1};
        coping.diffuse = {0.92f, 0.92f, 0.9f, 1};
        GUID brickId{};
        GUID copingId{};
        if (!draw_->CreateMaterial(&brick, false, &brickId) ||
            !draw_->CreateMaterial(&coping, true, &copingId)) {
            Problem("the wall materials could not be made");
            return false;
        }
        const std::vector<App::SurfaceGeometry> geometries = {Geometry("wall sides", sides),
                                                              Geometry("wall top", top)};
        GUID mesh{};
        if (!draw_->CreateMultiMaterialMesh({brickId, copingId}, geometries, &mesh)) {
            Problem("the wall mesh could not be made");
            return false;
        }
        // Along the floor's south edge, and turned a quarter along its west edge.
        const std::vector<double> south = Placement(0, -14, -10.4, 0);
        const std::vector<double> west = Placement(90, -14, -10, 0);
        GUID first{};
        GUID second{};
        return Drawn(draw_->CreateMeshDrawing(&mesh, south.data(), &first) &&
                         draw_->CreateMeshDrawing(&mesh, west.data(), &second),
                     "walls");
    }

    // A translucent pane standing on the floor's inner corner.
    bool DrawGlass() {
        App::MaterialDesc glass;
        glass.name = "glass";
        glass.ambient = {0.5f, 0.65f, 0.75f, 1};
        glass.diffuse = {0.6f, 0.8f, 0.95f, 1};
        glass.specular = {1, 1, 1, 1};
        glass.shininess = 0.6f;
        glass.opacity = 0.35f;
        if (!UseMaterial("glass", glass)) {
            return false;
        }
        App::MeshPart pane;
        AppendQuad(pane, OnSite(0, 0, 0, 1, 0, 0), OnSite(0, 10, 0, 1, 0, 0),
                   OnSite(0, 10, 2.5, 1, 0, 0), OnSite(0, 0, 2.5, 1, 0, 0));
        App::SurfaceGeometry geometry = Geometry("glass", std::move(pane));
        GUID id{};
        return Drawn(draw_->CreateSurfaceDrawing(&geometry, &id), "glass pane");
    }

    // The tower the tour circles, from a model file, scaled to 20 high, standing on the survey
    // point.
    bool DrawTower() {
        GUID id{};
        if (!draw_->LoadModelDrawing(kTowerModel, &id)) {
            Problem(std::string("the model ") + kTowerModel + " could not be loaded");
            return false;
        }
        const std::vector<double> place = Placement(0, 0, 0, 0);
        if (!Drawn(draw_->SetTransform(&id, place.data(), true), "tower")) {
            return false;
        }
        // The tower as a scene object: the host's name queries of "tower" or of its model's
        // file name find it, and its listener is told.
        App::SceneObjectRecord tower;
        tower.id = TAVRO::Platform::NewGuid();
        tower.listener = listenerId_;
        tower.text1 = "tower";
        tower.text3 = "tower";
        tower.flagA = true;
        tower.notify = true;
        if (!System().pScene->AddSceneObject(&tower)) {
            Problem("the tower could not be registered as a scene object");
            return false;
        }
        return true;
    }

    // The tour's camera path, sampled every half second, as a line just above the ground. Camera
    // paths are in the scene frame, so the line is drawn with the scene variant.
    bool DrawTourPath() {
        App::IStory* story = System().pStory;
        App::IStory::IDataStory* tour = FindTour();
        App::IStory::IDataChannel* channel = nullptr;
        if (tour == nullptr || !tour->GetChannel(0, &channel) || channel == nullptr) {
            Say("no \"%s\" story to draw (is the flythrough sample listed before site?)",
                kTourName);
            return true;
        }
        App::IStory::ICameraPathSample* sample = story->CreateCameraPathSample("");
        if (sample == nullptr) {
            Problem("no camera path sample");
            return false;
        }
        App::LinePath path;
        if (sample->Build(channel)) {
            const double duration = sample->GetDuration();
            for (double time = 0.0; time <= duration + 1e-9; time += 0.5) {
                App::CameraState camera;
                if (sample->Sample(time, &camera)) {
                    path.points.push_back(
                        Vertex(camera.Position.x, camera.Position.y, camera.Position.z, 0, 0, 1));
                }
            }
        }
        story->DeleteCameraPathSample(sample);
        if (path.points.size() < 2) {
            Problem("the tour's camera path gave no line");
            return false;
        }
        App::MaterialDesc line;
        line.name = "tour line";
        line.ambient = {0, 0, 0, 1};
        line.diffuse = {0, 0, 0, 1};
        line.emissive = {1.0f, 0.85f, 0.1f, 1};
        if (!UseMaterial("tour line", line)) {
            return false;
        }
        GUID id{};
        if (!Drawn(draw_->CreateLineDrawingScene(&path, &id), "tour path")) {
            return false;
        }
        Say("tour path: %zu points", path.points.size());
        return true;
    }

    App::IStory::IDataStory* FindTour() {
        App::IStory::IDataStoryBook* book = System().pStory->GetStoryBook();
        for (int i = 0; book != nullptr && i < book->GetStoryCount(); ++i) {
            App::IStory::IDataStory* story = nullptr;
            if (book->GetStory(static_cast<uint32_t>(i), &story) && story != nullptr &&
                story->GetName() == kTourName) {
                return story;
            }
        }
        return nullptr;
    }

    // Two labels in the top left corner of the view, on a layer of their own.
    bool DrawLabels() {
        App::I2DDrawTools* screen = System().p2DDrawTools;
        if (!screen->CreateLayer("SiteLabels", true, 10)) {
            Problem("the 2D label layer could not be made");
            return false;
        }
        App::ScreenTextDesc english;
        english.x = 0.02;
        english.y = 0.03;
        english.text = "Tower court site";
        english.textSize = 28;
        english.background = Bytes(20, 30, 60, 255);
        english.anchor = App::kAnchorTopLeft;
        App::ScreenTextDesc chinese = english;
        chinese.y = 0.11;
        chinese.text = "塔楼庭院";
        GUID first{};
        GUID second{};
        return Drawn(screen->CreateTextElement(&english, Bytes(255, 255, 255, 255), &first) &&
                         screen->CreateTextElement(&chinese, Bytes(255, 230, 120, 255), &second),
                     "labels");
    }

    // The site seen from straight above, in the view's top right corner.
    bool DrawSnapshot() {
        App::CameraState above;
        above.Position = ScenePoint({-2.0, 0.0, 70.0});
        above.Target = ScenePoint({-2.0, 0.0, 0.0});
        above.UpEnabled = true;
        above.Up = {0.0, 1.0, 0.0};
        App::ScreenImageDesc placement;
        placement.x = 0.98;
        placement.y = 0.02;
        placement.width = 0.24;
        placement.height = 0.3;
        placement.anchor = App::kAnchorTopRight;
        const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        GUID id{};
        return Drawn(
            System().p2DDrawTools->CreateCameraElement(above, &placement, identity, &id, 1.0),
            "view from above");
    }

    void LookAtTheSite() {
        App::CameraState overview;
        overview.Position = ScenePoint(kOverviewPosition);
        overview.Target = ScenePoint(kOverviewTarget);
        overview.UpEnabled = true;
        overview.Up = {0.0, 0.0, 1.0};
        if (!System().pCamera->SetCamera(&overview)) {
            Problem("the view camera could not be set");
        }
    }

    // The point `plan` from the survey point, in the scene frame where cameras are placed: its
    // world point plus the scene origin.
    App::Point3 ScenePoint(const App::Point3& plan) {
        const App::Point3 origin = System().pScene->GetSceneOrigin();
        return {kSurveyPoint.x + plan.x + origin.x, kSurveyPoint.y + plan.y + origin.y,
                kSurveyPoint.z + plan.z + origin.z};
    }

    App::I3DDrawTools* draw_ = nullptr;
    CTowerPickListener pickListener_;
    GUID listenerId_{};
    // After the handler: the listener leaves the bus before its handler goes.
    TAVRO::APP::ListenerRegistration registration_;
};

} // namespace

TAVRO_APP_DEFINE_PLUGIN(CSitePlugin, "site", "1.0",
                        "Draws a small site with 3D drawings, a model, labels and a snapshot",
                        "I3DDrawTools I2DDrawTools ITools ICamera IStory IScene IMessage")
