// A program plug-in that, at the host's run code, loads the model "models/ground.obj" (found
// beside the plug-in list) into a layer of its own and points the view camera at it from one
// unit above its zero, looking 20 units ahead along +y with +z up: a textured ground seen at a
// grazing angle, its far part showing the texture's small mip levels.

#include <TAVRO/APP/I3DDrawTools.h>
#include <TAVRO/APP/ICamera.h>
#include <TAVRO/APP/PluginHelper.h>
#include <TAVRO/APP/StoryRecords.h>

namespace {

namespace App = TAVRO::APP::System;

class CTexturedModelPlugin final : public TAVRO::APP::CAppPluginLogic {
public:
    bool OnSystemReady() override {
        return System().p3DDrawTools != nullptr && System().pCamera != nullptr;
    }

    void OnHostRun(const TAVRO::APP::AppHostRunInfo&) override {
        App::I3DDrawTools* draw = System().p3DDrawTools;
        GUID layer{};
        GUID model{};
        if (!draw->CreateLayer(&layer, true) ||
            !draw->LoadModelDrawing("models/ground.obj", &model)) {
            ReportProblem("the ground model could not be loaded");
            return;
        }
        App::CameraState camera;
        camera.Position = {0.0, 0.0, 1.0};
        camera.Target = {0.0, 20.0, 0.0};
        camera.UpEnabled = true;
        camera.Up = {0.0, 0.0, 1.0};
        if (!System().pCamera->SetCamera(&camera)) {
            ReportProblem("the view camera could not be set");
        }
    }
};

} // namespace

TAVRO_APP_DEFINE_PLUGIN(CTexturedModelPlugin, "textured model", "1.0",
                        "A textured ground model seen at a grazing angle", "I3DDrawTools ICamera")
