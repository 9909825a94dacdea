// A program plug-in that, at the host's run code, puts one text label on a layer of its own with
// its bottom right corner on the view's bottom right corner: pure red background, white text.
// The host suites look for the red in the pictures the host writes.

#include <TAVRO/APP/I2DDrawTools.h>
#include <TAVRO/APP/PluginHelper.h>

namespace {

namespace App = TAVRO::APP::System;

class CCornerLabelPlugin final : public TAVRO::APP::CAppPluginLogic {
public:
    bool OnSystemReady() override { return System().p2DDrawTools != nullptr; }

    void OnHostRun(const TAVRO::APP::AppHostRunInfo&) override {
        App::I2DDrawTools* screen = System().p2DDrawTools;
        App::ScreenTextDesc label;
        label.x = 1.0;
        label.y = 1.0;
        label.text = "corner";
        label.textSize = 24;
        label.background = App::ColourBytes{255, 0, 0, 255};
        label.anchor = 8; // bottom right
        GUID id{};
        if (!screen->CreateLayer("CornerLabel", true, 5) ||
            !screen->CreateTextElement(&label, App::ColourBytes{255, 255, 255, 255}, &id)) {
            ReportProblem("the corner label could not be made");
        }
    }
};

} // namespace

TAVRO_APP_DEFINE_PLUGIN(CCornerLabelPlugin, "corner label", "1.0",
                        "A label in the bottom right corner of the view", "I2DDrawTools")
